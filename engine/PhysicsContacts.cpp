/*
 * Turns Bullet's contact manifolds into enter, stay and exit notices and passes them to the
 * contact handlers on both sides. Collect runs after a step: it folds the touching points into one
 * entry per pair of colliders, compares these with the pairs kept from the call before, and
 * returns the differences as a list. Deliver walks that list later, so handlers run outside the
 * walk over Bullet's data. The kept pairs hold plain link pointers, so a collider that leaves must
 * go through End or Drop while its link still exists.
 */
#include "engine/PhysicsContacts.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Collider.h"
#include "engine/ContactHandler.h"
#include "engine/Log.h"
#include "engine/PhysicsLinks.h"
#include "engine/RigidBody.h"
#include "engine/SceneObject.h"

namespace Engine::Detail {
namespace {

// A pair that no longer satisfies the rule (a body went kinematic, say) is
// over even while Bullet still keeps its manifold.
bool Counts(const ColliderLink& a, const ColliderLink& b) {
    // At least one side must ride on a body. Once that holds, equal owners in the next test mean
    // two parts of the same body.
    if (a.Owner == nullptr && b.Owner == nullptr) {
        return false;
    }
    if (a.Owner == b.Owner) {
        return false;
    }
    // A trigger needs no dynamic body: a kinematic body inside a static trigger counts, while the
    // same body against a static solid falls through to the last test and does not.
    if (a.Trigger || b.Trigger) {
        return true;
    }
    return (a.Owner != nullptr && a.Owner->IsDynamic()) ||
           (b.Owner != nullptr && b.Owner->IsDynamic());
}

// By the time contacts are collected the solver has already changed the velocities, so a ball that
// hit the floor at 5 may read 0. For a new contact a dynamic body therefore reports the speed
// saved as the step began. A side without a body counts as standing still.
glm::vec3 VelocityOf(const ColliderLink& link, bool asStepBegan) {
    const BodyLink* body = link.Owner;
    if (body == nullptr || !body->Body) {
        return glm::vec3(0.0f);
    }
    if (asStepBegan && body->IsDynamic()) {
        return body->StepVelocity;
    }
    return FromBullet(body->Body->getLinearVelocity());
}

// Copies what a handler may need out of the link, so the contact does not depend on the link
// afterwards. Tell checks the Refs before using them.
ContactTracker::Party PartyOf(const ColliderLink& link, bool asStepBegan) {
    ContactTracker::Party party;
    party.Collider = Ref<Collider>(link.Component);
    if (link.Owner != nullptr) {
        party.Body = Ref<RigidBody>(link.Owner->Component);
    }
    party.Velocity = VelocityOf(link, asStepBegan);
    return party;
}

// Used only for the error log. Exit leaves the switch and takes the last return, so every path
// returns a name.
const char* HookName(bool trigger, ContactTracker::Phase when) {
    switch (when) {
        case ContactTracker::Phase::Enter:
            return trigger ? "OnTriggerEnter" : "OnCollisionEnter";
        case ContactTracker::Phase::Stay:
            return trigger ? "OnTriggerStay" : "OnCollisionStay";
        case ContactTracker::Phase::Exit:
            break;
    }
    return trigger ? "OnTriggerExit" : "OnCollisionExit";
}

// Trigger handlers receive just the other collider; impulse and velocity reach collision handlers
// only.
void Call(ContactHandler& handler, const ContactTracker::Contact& contact, Collider& other,
          const Collision& collision) {
    using Phase = ContactTracker::Phase;
    if (contact.Trigger) {
        switch (contact.When) {
            case Phase::Enter:
                handler.OnTriggerEnter(other);
                return;
            case Phase::Stay:
                handler.OnTriggerStay(other);
                return;
            case Phase::Exit:
                handler.OnTriggerExit(other);
                return;
        }
        return;
    }
    switch (contact.When) {
        case Phase::Enter:
            handler.OnCollisionEnter(collision);
            return;
        case Phase::Stay:
            handler.OnCollisionStay(collision);
            return;
        case Phase::Exit:
            handler.OnCollisionExit(collision);
            return;
    }
}

// Whether components of this dynamic type implement ContactHandler. Asked for
// every component of both objects of every contact of every step, so the
// answer is kept per type instead of paying a dynamic_cast each time.
bool ImplementsContactHandler(const Component& component) {
    // Types are compared by address. If one type had two type_info objects it would simply get two
    // entries with the same answer.
    static std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(component);
    for (const auto& [seen, implements] : known) {
        if (seen == type) {
            return implements;
        }
    }
    const bool implements = dynamic_cast<const ContactHandler*>(&component) != nullptr;
    known.emplace_back(type, implements);
    return implements;
}

// Interface is the same component as Owner, seen as a ContactHandler. It is a plain pointer, so
// use it only after Owner was found alive.
struct Handler {
    Ref<Component> Owner;
    ContactHandler* Interface;
};

// The handlers of each object, found once and found again only when its
// components change: a crowd standing on a floor reports a contact for every
// agent in every step.
const std::vector<Handler>& HandlersOf(const SceneObject& object) {
    struct Known {
        Ref<SceneObject> Object;
        std::size_t Components = 0;
        std::vector<Handler> Handlers;
    };
    static std::unordered_map<const SceneObject*, Known> known;
    Known& entry = known[&object];
    // The address alone proves nothing, as a new object can take the place of a destroyed one; the
    // Ref tells them apart. The loop below catches a handler replaced by another component, which
    // leaves the count unchanged.
    bool current = entry.Object.Get() == &object && entry.Components == object.ComponentCount();
    for (const Handler& handler : entry.Handlers) {
        current = current && handler.Owner.IsAlive();
    }
    if (current) {
        return entry.Handlers;
    }
    if (known.size() > 4096) {
        // Forget objects that are gone, but not the entry about to be filled.
        std::erase_if(known, [&](const auto& item) {
            return item.first != &object && !item.second.Object.IsAlive();
        });
    }
    Known& fresh = known[&object];
    fresh.Object = Ref<SceneObject>(const_cast<SceneObject&>(object));
    fresh.Components = object.ComponentCount();
    fresh.Handlers.clear();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (ImplementsContactHandler(component)) {
            fresh.Handlers.push_back(
                {Ref<Component>(component), dynamic_cast<ContactHandler*>(&component)});
        }
    }
    return fresh.Handlers;
}

// Appends copies, so the handlers of two objects can share one list that no longer depends on the
// cache.
void CollectHandlers(const SceneObject& object, std::vector<Handler>& out) {
    const std::vector<Handler>& handlers = HandlersOf(object);
    out.insert(out.end(), handlers.begin(), handlers.end());
}

// Tells self's handlers about other. The handlers are taken before the first
// call, and each call is made only while the handler and both colliders live.
void Tell(const ContactTracker::Contact& contact, const ContactTracker::Party& self,
          const ContactTracker::Party& other, glm::vec3 impulse, std::vector<Handler>& handlers) {
    const Collider* me = self.Collider.Get();
    if (me == nullptr || !other.Collider.IsAlive()) {
        return;
    }
    handlers.clear();
    const SceneObject& object = me->Object();
    CollectHandlers(object, handlers);
    // A collider on a child object also informs the object that carries the body. When both are
    // the same object it is collected once, or its handlers would be called twice.
    if (const RigidBody* body = self.Body.Get(); body != nullptr && &body->Object() != &object) {
        CollectHandlers(body->Object(), handlers);
    }
    Collision collision;
    collision.Other = other.Collider;
    collision.OtherBody = other.Body;
    collision.Impulse = impulse;
    // Seen from self: falling at (0, -5, 0) onto a still floor gives (0, 5, 0).
    collision.RelativeVelocity = other.Velocity - self.Velocity;
    for (const Handler& handler : handlers) {
        // Looked up again for each handler, because an earlier call may have destroyed or disabled
        // this one.
        Component* component = handler.Owner.Get();
        if (component == nullptr || !component->IsActiveAndEnabled()) {
            continue;
        }
        // With either collider gone no later handler could be told either, so this ends the whole
        // call and not just one turn.
        Collider* them = other.Collider.Get();
        if (them == nullptr || !self.Collider.IsAlive()) {
            return;
        }
        // An exception from one handler is logged and the remaining handlers still get their call.
        try {
            Call(*handler.Interface, contact, *them, collision);
        } catch (const std::exception& error) {
            Log::Error("the " + component->Describe() + " failed in " +
                       HookName(contact.Trigger, contact.When) + ": " + error.what());
        }
    }
}

}  // namespace

// Only Enter asks for the velocities from the start of the step. Both links must still exist here.
ContactTracker::Contact ContactTracker::Make(const Touch& touch, Phase when) {
    Contact contact;
    contact.Trigger = touch.Trigger;
    contact.When = when;
    contact.A = PartyOf(*touch.A, when == Phase::Enter);
    contact.B = PartyOf(*touch.B, when == Phase::Enter);
    contact.ImpulseOnA = touch.ImpulseOnA;
    return contact;
}

// A pair found only now enters, one found in both maps stays, one found only in touching_ exits.
// If its trigger flag flipped in between, it exits as the old kind and enters as the new one in
// the same call.
std::vector<ContactTracker::Contact> ContactTracker::Collect(btDispatcher& dispatcher) {
    std::map<Key, Touch> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject& first = *manifold->getBody0();
        const btCollisionObject& second = *manifold->getBody1();
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Bullet also keeps points for surfaces that are merely close; a positive distance is
            // a gap.
            if (point.getDistance() > 0.0f) {
                continue;
            }
            ColliderLink* a = ColliderAt(first, point.m_index0);
            ColliderLink* b = ColliderAt(second, point.m_index1);
            if (a == nullptr || b == nullptr || a == b || !Counts(*a, *b)) {
                continue;
            }
            // The normal points from the second object towards the first, so
            // the impulse pushes the first one along it.
            glm::vec3 impulse = FromBullet(point.m_normalWorldOnB) * point.getAppliedImpulse();
            // The lower sequence comes first, whichever way round Bullet lists the pair. Colliders
            // 7 and 3 become the key {3, 7}, and the impulse is turned so that it still acts on A.
            if (a->Sequence > b->Sequence) {
                std::swap(a, b);
                impulse = -impulse;
            }
            // A pair can have several points. The first one makes the entry and all add to it:
            // four points pushing the same way with 2 each give 8.
            auto [it, fresh] = now.try_emplace(Key{a->Sequence, b->Sequence});
            if (fresh) {
                it->second.Trigger = a->Trigger || b->Trigger;
                it->second.A = a;
                it->second.B = b;
            }
            it->second.ImpulseOnA += impulse;
        }
    }

    // Exits queued by End come first. Clearing puts the moved-from vector into a known empty
    // state.
    std::vector<Contact> contacts = std::move(ended_);
    ended_.clear();
    for (const auto& [key, was] : touching_) {
        const auto it = now.find(key);
        if (it == now.end() || it->second.Trigger != was.Trigger) {
            Touch over = was;
            over.ImpulseOnA = glm::vec3(0.0f);
            contacts.push_back(Make(over, Phase::Exit));
        }
    }
    for (const auto& [key, touch] : now) {
        const auto it = touching_.find(key);
        const bool going = it != touching_.end() && it->second.Trigger == touch.Trigger;
        contacts.push_back(Make(touch, going ? Phase::Stay : Phase::Enter));
    }
    touching_ = std::move(now);
    return contacts;
}

// The exit is made at once, while the link can still be read, and waits in ended_ for the next
// Collect.
void ContactTracker::End(const ColliderLink& link) {
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.Low == link.Sequence || it->first.High == link.Sequence) {
            Touch over = it->second;
            over.ImpulseOnA = glm::vec3(0.0f);
            ended_.push_back(Make(over, Phase::Exit));
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
}

// Leaves ended_ alone, so exits that End has already queued are still reported.
void ContactTracker::Drop(const ColliderLink& link) {
    std::erase_if(touching_, [&](const auto& entry) {
        return entry.first.Low == link.Sequence || entry.first.High == link.Sequence;
    });
}

// Works on the list alone, so handlers may make colliders leave meanwhile; the list itself must
// not change. B feels the opposite of A's impulse.
void ContactTracker::Deliver(const std::vector<Contact>& contacts) {
    std::vector<Handler> handlers;
    for (const Contact& contact : contacts) {
        Tell(contact, contact.A, contact.B, contact.ImpulseOnA, handlers);
        Tell(contact, contact.B, contact.A, -contact.ImpulseOnA, handlers);
    }
}

}  // namespace Engine::Detail
