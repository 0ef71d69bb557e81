/*
 * Turns Box2D's begin and end callbacks, and the overlaps the world finds itself, into Enter, Stay
 * and Exit calls on contact handlers. Touch and EndContact only create pairs or mark them ended;
 * Deliver later walks pairs_ and works out from each pair's flags what to tell. current_ finds the
 * pair that now stands for two colliders, while pairs_ also keeps ended ones until their exits are
 * out. Because handlers can come back in through Forget or Drop, pairs are marked removed first
 * and erased by Compact once telling_ is back to 0.
 */
#include "engine/physics2d/ContactTracker2D.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/core/ContactHandler.h"
#include "engine/core/SceneObject.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"

namespace Engine::Detail {
namespace {

ColliderLink2D* LinkOf(b2Fixture& fixture) {
    return reinterpret_cast<ColliderLink2D*>(fixture.GetUserData().pointer);
}

glm::vec2 ToVec(const b2Vec2& v) {
    return {v.x, v.y};
}

glm::vec2 VelocityOf(b2Fixture& fixture) {
    return ToVec(fixture.GetBody()->GetLinearVelocity());
}

}  // namespace

struct ContactTracker2D::Pair {
    Key Colliders;
    Ref<Collider2D> A;
    Ref<Collider2D> B;
    bool Trigger = false;
    // As the contact began.
    glm::vec2 VelocityA{0.0f};
    glm::vec2 VelocityB{0.0f};
    // The touch is over but its exit is not told yet; a new touch before Deliver clears this
    // again.
    bool Ended = false;
    // Who last reported the touch: only pairs of the overlap pass end for not being seen in it.
    bool FromOverlapPass = false;
    bool Seen = false;
    // Whether this side had its Enter; a side that never had one gets no Stay or Exit.
    bool ToldA = false;
    bool ToldB = false;
    // Ended and told, or being told, its exit; the entry waits for compaction.
    bool Removed = false;
};

void ContactTracker2D::BeginContact(b2Contact* contact) {
    Touch(*contact->GetFixtureA(), *contact->GetFixtureB(), false);
}

void ContactTracker2D::EndContact(b2Contact* contact) {
    const ColliderLink2D* a = LinkOf(*contact->GetFixtureA());
    const ColliderLink2D* b = LinkOf(*contact->GetFixtureB());
    if (a == nullptr || b == nullptr) {
        return;
    }
    // The same order as in Touch, or the lookup would miss: colliders with sequences 7 and 3 are
    // filed as (3, 7).
    if (a->Sequence > b->Sequence) {
        std::swap(a, b);
    }
    if (const auto it = current_.find(Key{a->Component, b->Component}); it != current_.end()) {
        it->second->Ended = true;
    }
}

void ContactTracker2D::Overlap(b2Fixture& first, b2Fixture& second) {
    Touch(first, second, true);
}

void ContactTracker2D::EndOverlapPass() {
    for (const auto& [key, pair] : current_) {
        // Pairs from Box2D's own contacts are left alone, since EndContact ends those. Seen is
        // reset for every pair, so that the next pass starts afresh.
        if (pair->FromOverlapPass && !pair->Seen) {
            pair->Ended = true;
        }
        pair->Seen = false;
    }
}

void ContactTracker2D::Touch(b2Fixture& first, b2Fixture& second, bool fromOverlapPass) {
    b2Fixture* fixtureA = &first;
    b2Fixture* fixtureB = &second;
    ColliderLink2D* a = LinkOf(first);
    ColliderLink2D* b = LinkOf(second);
    if (a == nullptr || b == nullptr) {
        return;
    }
    if (a->Sequence > b->Sequence) {
        std::swap(a, b);
        // The fixtures are swapped along, so that VelocityA belongs to collider A.
        std::swap(fixtureA, fixtureB);
    }
    const Key key{a->Component, b->Component};
    const bool trigger = first.IsSensor() || second.IsSensor();
    if (const auto it = current_.find(key); it != current_.end()) {
        Pair& pair = *it->second;
        if (pair.Trigger == trigger) {
            // Touching again before anyone heard it had stopped: it never did.
            pair.Ended = false;
            // When a trigger's body turns from dynamic to kinematic, its Box2D contacts end and
            // the overlap pass can take over the same pair; the handlers then hear Stay instead of
            // Exit and Enter.
            pair.FromOverlapPass = fromOverlapPass;
            pair.Seen = true;
            return;
        }
        // A trigger that became solid, or the reverse: one contact ends and
        // another begins.
        pair.Ended = true;
        // It stays in pairs_, ahead of the new pair, so Deliver tells its exit before the new
        // Enter.
        current_.erase(it);
    }
    auto pair = std::make_shared<Pair>();
    pair->Colliders = key;
    pair->A = Ref<Collider2D>(a->Component);
    pair->B = Ref<Collider2D>(b->Component);
    pair->Trigger = trigger;
    // Taken at the touch, because solving the contact may change the velocities before any handler
    // runs.
    pair->VelocityA = VelocityOf(*fixtureA);
    pair->VelocityB = VelocityOf(*fixtureB);
    pair->FromOverlapPass = fromOverlapPass;
    pair->Seen = true;
    pairs_.push_back(pair);
    current_.emplace(key, std::move(pair));
}

void ContactTracker2D::Deliver() {
    ++telling_;
    // By index: exits told from inside a handler mark pairs removed but never
    // take them out of the list while it is walked.
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const std::shared_ptr<Pair> pair = pairs_[i];
        if (pair->Removed) {
            continue;
        }
        // Neither side told means a new pair. One that began and ended before this delivery still
        // gets its Enter and then its Exit, so handlers see the two matched.
        if (!pair->ToldA && !pair->ToldB) {
            TellBoth(pair, Event::Enter);
            if (!pair->Removed && pair->Ended) {
                Claim(*pair);
                TellBoth(pair, Event::Exit);
            }
        } else if (pair->Ended) {
            Claim(*pair);
            TellBoth(pair, Event::Exit);
        } else {
            TellBoth(pair, Event::Stay);
        }
    }
    --telling_;
    Compact();
}

void ContactTracker2D::Forget(const Collider2D& collider) {
    // All pairs of the collider are collected and claimed before the first handler runs, since a
    // handler may come back into this class and change pairs_.
    std::vector<std::shared_ptr<Pair>> ending;
    for (const auto& pair : pairs_) {
        if (!pair->Removed &&
            (pair->Colliders.first == &collider || pair->Colliders.second == &collider)) {
            ending.push_back(pair);
            Claim(*pair);
        }
    }
    // Keeps nested calls from compacting. When this call itself runs inside Deliver, the outer
    // count holds off the Compact below as well.
    ++telling_;
    for (const auto& pair : ending) {
        TellBoth(pair, Event::Exit);
    }
    --telling_;
    Compact();
}

void ContactTracker2D::Drop(const Collider2D& collider) {
    for (const auto& pair : pairs_) {
        if (pair->Colliders.first == &collider || pair->Colliders.second == &collider) {
            Claim(*pair);
        }
    }
    Compact();
}

void ContactTracker2D::Clear() {
    pairs_.clear();
    current_.clear();
}

void ContactTracker2D::Claim(Pair& pair) {
    // Claimed before its exit is told, so that an exit told from inside that
    // one (the other collider destroyed by a handler) cannot tell it twice.
    pair.Removed = true;
    // After a change between trigger and solid the key may already belong to a newer pair, so only
    // this pair's own entry is erased.
    if (const auto it = current_.find(pair.Colliders);
        it != current_.end() && it->second.get() == &pair) {
        current_.erase(it);
    }
}

void ContactTracker2D::TellBoth(const std::shared_ptr<Pair>& pair, Event event) {
    Tell(pair, true, event);
    Tell(pair, false, event);
}

void ContactTracker2D::Tell(const std::shared_ptr<Pair>& pair, bool sideA, Event event) {
    // Exits are told of claimed pairs; anything else stops once the pair has
    // ended under the handlers' feet.
    const auto stillCurrent = [&] {
        return (event == Event::Exit || !pair->Removed) && pair->A.IsAlive() && pair->B.IsAlive();
    };
    if (!stillCurrent()) {
        return;
    }
    const Ref<Collider2D>& self = sideA ? pair->A : pair->B;
    const Ref<Collider2D>& other = sideA ? pair->B : pair->A;
    bool& told = sideA ? pair->ToldA : pair->ToldB;
    if (event == Event::Enter) {
        // Set before the calls and even when the object has no handlers, or Deliver would take the
        // pair for new again in the next step.
        told = true;
    } else if (!told) {
        // If A's handler ends the pair during Enter, B was never told and must not hear an Exit.
        return;
    }

    const SceneObject& object = self->Object();
    // Listed before any call, because a handler may add or remove components while the calls are
    // going out.
    std::vector<Ref<Component>> handlers;
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (dynamic_cast<ContactHandler2D*>(&component) != nullptr) {
            handlers.emplace_back(component);
        }
    }
    if (handlers.empty()) {
        return;
    }

    Collision2D collision;
    if (!pair->Trigger) {
        const ColliderLink2D* otherLink = other->link_;
        const ColliderLink2D* selfLink = self->link_;
        collision.Other = other;
        if (otherLink != nullptr && otherLink->Owner != nullptr) {
            collision.OtherBody = Ref<RigidBody2D>(otherLink->Owner->Component);
        }
        if (event == Event::Enter) {
            // With A moving at (3, 0) into a static B, A is told (-3, 0) and B is told (3, 0).
            collision.RelativeVelocity =
                sideA ? pair->VelocityB - pair->VelocityA : pair->VelocityA - pair->VelocityB;
        } else {
            const auto now = [](const ColliderLink2D* link) {
                return link != nullptr && link->Fixture != nullptr ? VelocityOf(*link->Fixture)
                                                                   : glm::vec2(0.0f);
            };
            collision.RelativeVelocity = now(otherLink) - now(selfLink);
        }
    }

    static constexpr const char* TriggerHooks[] = {"OnTriggerEnter2D", "OnTriggerStay2D",
                                                   "OnTriggerExit2D"};
    static constexpr const char* CollisionHooks[] = {"OnCollisionEnter2D", "OnCollisionStay2D",
                                                     "OnCollisionExit2D"};
    // Enter, Stay and Exit are 0, 1 and 2, the order of the names in both tables.
    const int index = static_cast<int>(event);
    for (const Ref<Component>& ref : handlers) {
        // Checked again before each call, as the previous handler may have destroyed a collider or
        // ended the pair.
        if (!stillCurrent()) {
            return;
        }
        Component* component = ref.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        auto& handler = dynamic_cast<ContactHandler2D&>(*component);
        Collider2D& otherCollider = *other;
        try {
            if (pair->Trigger) {
                switch (event) {
                    case Event::Enter:
                        handler.OnTriggerEnter2D(otherCollider);
                        break;
                    case Event::Stay:
                        handler.OnTriggerStay2D(otherCollider);
                        break;
                    case Event::Exit:
                        handler.OnTriggerExit2D(otherCollider);
                        break;
                }
            } else {
                switch (event) {
                    case Event::Enter:
                        handler.OnCollisionEnter2D(collision);
                        break;
                    case Event::Stay:
                        handler.OnCollisionStay2D(collision);
                        break;
                    case Event::Exit:
                        handler.OnCollisionExit2D(collision);
                        break;
                }
            }
        } catch (const std::exception& error) {
            // One broken handler must not keep the others from hearing.
            const char* hook = pair->Trigger ? TriggerHooks[index] : CollisionHooks[index];
            Log::Error("the " + component->Describe() + " failed in " + hook + ": " + error.what());
        }
    }
}

void ContactTracker2D::Compact() {
    // An erase during a running delivery would shift the indexes Deliver walks by; the outermost
    // call cleans up for all.
    if (telling_ == 0) {
        std::erase_if(pairs_, [](const auto& pair) { return pair->Removed; });
    }
}

}  // namespace Engine::Detail
