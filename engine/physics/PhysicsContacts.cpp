#include "engine/physics/PhysicsContacts.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/ContactHandler.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/RigidBody.h"

namespace Engine::Detail {
namespace {

// A pair that no longer satisfies the rule (a body went kinematic, say) is
// over even while Bullet still keeps its manifold.
bool Counts(const ColliderLink& a, const ColliderLink& b) {
    if (a.Owner == nullptr && b.Owner == nullptr) {
        return false;
    }
    if (a.Owner == b.Owner) {
        return false;
    }
    if (a.Trigger || b.Trigger) {
        return true;
    }
    return (a.Owner != nullptr && a.Owner->IsDynamic()) ||
           (b.Owner != nullptr && b.Owner->IsDynamic());
}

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

ContactTracker::Party PartyOf(const ColliderLink& link, bool asStepBegan) {
    ContactTracker::Party party;
    party.Collider = link.Self;
    if (link.Owner != nullptr) {
        party.Body = link.Owner->Self;
    }
    party.Velocity = VelocityOf(link, asStepBegan);
    return party;
}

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

std::size_t SlotHash(std::uint64_t low, std::uint64_t high) {
    std::uint64_t h = low * 0x9E3779B97F4A7C15ull ^ (high + 0x632BE59BD9B4E019ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
}

}  // namespace

// Whether components of this dynamic type implement ContactHandler, and which
// Stays they are heard to ignore. Asked for every component of an object
// whenever its handlers are looked for afresh, so the answer is kept per type
// instead of paying a dynamic_cast each time.
struct ContactTracker::HandlerKind {
    const std::type_info* Type = nullptr;
    bool Implements = false;
    // Until a Stay or Exit default is reached, a type is taken to listen.
    bool TriggerStays = true;
    bool CollisionStays = true;
    bool TriggerExits = true;
    bool CollisionExits = true;
};

ContactTracker::HandlerKind& ContactTracker::KindOf(const Component& component) {
    // A deque, so handlers can keep pointers to their entries.
    static std::deque<HandlerKind> known;
    const std::type_info* type = &typeid(component);
    for (HandlerKind& kind : known) {
        if (kind.Type == type) {
            return kind;
        }
    }
    HandlerKind& kind = known.emplace_back();
    kind.Type = type;
    kind.Implements = dynamic_cast<const ContactHandler*>(&component) != nullptr;
    return kind;
}

ContactTracker::Contact ContactTracker::Make(const Touch& touch, Phase when) {
    Contact contact;
    contact.Trigger = touch.Trigger;
    contact.When = when;
    contact.A = PartyOf(*touch.A, when == Phase::Enter);
    contact.B = PartyOf(*touch.B, when == Phase::Enter);
    contact.ImpulseOnA = touch.ImpulseOnA;
    return contact;
}

void ContactTracker::Rehash(std::size_t size) {
    slots_.assign(size, Slot{});
    stamp_ = 1;
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < now_.size(); ++i) {
        const Key& pair = now_[i].Pair;
        std::size_t at = SlotHash(pair.Low, pair.High) & mask;
        while (slots_[at].Stamp == stamp_) {
            at = (at + 1) & mask;
        }
        slots_[at] = Slot{pair, static_cast<std::uint32_t>(i), stamp_};
    }
}

ContactTracker::Touch& ContactTracker::TouchFor(const Key& pair, ColliderLink& low,
                                                ColliderLink& high) {
    // A collider's first pair of the step is kept on the collider, and only
    // pairs whose colliders both hold another one go into the table. The
    // later of the two to join is asked first: a crowd joined after what it
    // stands on, and each of its members touches one thing.
    if (high.GatherStamp == gathering_ && high.GatherPartner == pair.Low) {
        return now_[high.GatherIndex];
    }
    if (low.GatherStamp == gathering_ && low.GatherPartner == pair.High) {
        return now_[low.GatherIndex];
    }
    // A pair goes into the table only while both hold another, as they
    // still do: with either free, it is not there.
    for (ColliderLink* side : {&high, &low}) {
        if (side->GatherStamp != gathering_) {
            side->GatherStamp = gathering_;
            side->GatherPartner = side == &high ? pair.Low : pair.High;
            side->GatherIndex = static_cast<std::uint32_t>(now_.size());
            Touch& touch = now_.emplace_back();
            touch.Pair = pair;
            return touch;
        }
    }
    if ((now_.size() + 1) * 2 > slots_.size()) {
        // Every pair of the step goes in, however many came before the first
        // one that needs the table.
        std::size_t size = std::max<std::size_t>(64, slots_.size() * 2);
        while ((now_.size() + 1) * 2 > size) {
            size *= 2;
        }
        Rehash(size);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = SlotHash(pair.Low, pair.High) & mask;
    while (slots_[at].Stamp == stamp_) {
        if (slots_[at].Pair == pair) {
            return now_[slots_[at].Index];
        }
        at = (at + 1) & mask;
    }
    slots_[at] = Slot{pair, static_cast<std::uint32_t>(now_.size()), stamp_};
    Touch& touch = now_.emplace_back();
    touch.Pair = pair;
    return touch;
}

void ContactTracker::Collect(btDispatcher& dispatcher, std::vector<Contact>& contacts) {
    now_.clear();
    ++gathering_;
    if (++stamp_ == 0) {
        // The stamp wrapped: no slot may look as if this step had filled it.
        std::fill(slots_.begin(), slots_.end(), Slot{});
        stamp_ = 1;
    }
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        const btCollisionObject& first = *manifold->getBody0();
        const btCollisionObject& second = *manifold->getBody1();
        // The points of one manifold nearly always name the same two colliders.
        int firstIndex = 0;
        int secondIndex = 0;
        ColliderLink* firstLink = nullptr;
        ColliderLink* secondLink = nullptr;
        bool known = false;
        Touch* last = nullptr;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > 0.0f) {
                continue;
            }
            if (!known || point.m_index0 != firstIndex || point.m_index1 != secondIndex) {
                ColliderLink* a = ColliderAt(first, point.m_index0);
                ColliderLink* b = ColliderAt(second, point.m_index1);
                firstIndex = point.m_index0;
                secondIndex = point.m_index1;
                known = true;
                last = nullptr;
                if (a == nullptr || b == nullptr || a == b || !Counts(*a, *b)) {
                    firstLink = nullptr;
                    secondLink = nullptr;
                } else {
                    firstLink = a;
                    secondLink = b;
                }
            }
            if (firstLink == nullptr) {
                continue;
            }
            ColliderLink* a = firstLink;
            ColliderLink* b = secondLink;
            // The normal points from the second object towards the first, so
            // the impulse pushes the first one along it.
            glm::vec3 impulse = FromBullet(point.m_normalWorldOnB) * point.getAppliedImpulse();
            if (a->Sequence > b->Sequence) {
                std::swap(a, b);
                impulse = -impulse;
            }
            if (last == nullptr) {
                // now_ may grow, so the record is found again for every run of
                // points rather than kept across pairs.
                last = &TouchFor(Key{a->Sequence, b->Sequence}, *a, *b);
                if (last->A == nullptr) {
                    last->Trigger = a->Trigger || b->Trigger;
                    last->A = a;
                    last->B = b;
                }
            }
            last->ImpulseOnA += impulse;
        }
    }
    std::sort(now_.begin(), now_.end(),
              [](const Touch& x, const Touch& y) { return x.Pair < y.Pair; });

    contacts.clear();
    contacts.swap(ended_);
    contacts.reserve(contacts.size() + touching_.size() + now_.size());
    // Both lists are in pair order: one walk finds what ended, a second what
    // began or goes on.
    // Pairs that ended since the last step (their A is null) were told already.
    auto exit = [&](const Touch& touch) {
        if (touch.A != nullptr && WantsExits(touch)) {
            Touch over = touch;
            over.ImpulseOnA = glm::vec3(0.0f);
            contacts.push_back(Make(over, Phase::Exit));
        }
    };
    auto was = touching_.begin();
    for (const Touch& touch : now_) {
        for (; was != touching_.end() && was->Pair < touch.Pair; ++was) {
            exit(*was);
        }
        if (was != touching_.end() && was->Pair == touch.Pair) {
            if (was->Trigger != touch.Trigger) {
                exit(*was);
            }
            ++was;
        }
    }
    for (; was != touching_.end(); ++was) {
        exit(*was);
    }
    was = touching_.begin();
    for (const Touch& touch : now_) {
        while (was != touching_.end() && was->Pair < touch.Pair) {
            ++was;
        }
        const bool going = was != touching_.end() && was->Pair == touch.Pair && was->A != nullptr &&
                           was->Trigger == touch.Trigger;
        if (going && !WantsStays(touch)) {
            continue;
        }
        contacts.push_back(Make(touch, going ? Phase::Stay : Phase::Enter));
    }
    touching_.swap(now_);
    Index();
}

void ContactTracker::Index() {
    ++touchingStamp_;
    auto note = [&](ColliderLink& link, std::uint32_t place) {
        if (link.TouchesStamp != touchingStamp_) {
            link.TouchesStamp = touchingStamp_;
            link.FirstTouch = place;
            link.TouchCount = 1;
            return;
        }
        if (link.TouchCount++ == 1) {
            link.MoreTouches.clear();
        }
        link.MoreTouches.push_back(place);
    };
    for (std::size_t i = 0; i < touching_.size(); ++i) {
        note(*touching_[i].A, static_cast<std::uint32_t>(i));
        note(*touching_[i].B, static_cast<std::uint32_t>(i));
    }
}

void ContactTracker::Close(const ColliderLink& link, bool exit) {
    if (link.TouchesStamp != touchingStamp_) {
        return;
    }
    // The places are in pair order, the order the Exits are told in.
    auto close = [&](std::uint32_t place) {
        Touch& touch = touching_[place];
        if (touch.A == nullptr) {
            return;
        }
        if (exit) {
            Touch over = touch;
            over.ImpulseOnA = glm::vec3(0.0f);
            ended_.push_back(Make(over, Phase::Exit));
        }
        touch.A = nullptr;
        touch.B = nullptr;
    };
    if (link.TouchCount == 0) {
        return;
    }
    close(link.FirstTouch);
    if (link.TouchCount > 1) {
        for (const std::uint32_t place : link.MoreTouches) {
            close(place);
        }
    }
}

void ContactTracker::End(ColliderLink& link) {
    Close(link, true);
    Release(link);
}

void ContactTracker::Drop(ColliderLink& link) {
    Close(link, false);
    Release(link);
}

void ContactTracker::Release(ColliderLink& link) {
    if (link.Handlers >= 0) {
        releasedKept_.push_back(link.Handlers);
        link.Handlers = -1;
    }
}

std::uint64_t ContactTracker::learned_ = 0;

bool ContactTracker::AnyListens(const std::vector<Handler>& handlers, bool trigger, bool exits) {
    for (const Handler& handler : handlers) {
        const HandlerKind& kind = *handler.Kind;
        if (exits ? (trigger ? kind.TriggerExits : kind.CollisionExits)
                  : (trigger ? kind.TriggerStays : kind.CollisionStays)) {
            return true;
        }
    }
    return false;
}

bool ContactTracker::ListensTo(ColliderLink& link, bool trigger, bool exits) {
    ColliderLink::StayListeners& known = link.Stays;
    const auto answer = [&] {
        return exits ? (trigger ? known.TriggerExit : known.CollisionExit)
                     : (trigger ? known.Trigger : known.Collision);
    };
    const std::uint64_t clock = SceneObject::ComponentsClock();
    if (known.Clock == clock && known.Learned == learned_) {
        return answer();
    }
    known.Clock = clock;
    const SceneObject& object = *link.Host;
    const SceneObject* carrier =
        link.Owner != nullptr && link.Owner->Object != &object ? link.Owner->Object : nullptr;
    ColliderLink::StaySources& from = link.StaysFrom;
    const std::uint64_t carrierVersion = carrier != nullptr ? carrier->ComponentsVersion() : 0;
    if (from.Own != object.ComponentsVersion() || from.CarrierObject != carrier ||
        from.Carrier != carrierVersion || known.Learned != learned_) {
        from.Own = object.ComponentsVersion();
        from.CarrierObject = carrier;
        from.Carrier = carrierVersion;
        known.Learned = learned_;
        const auto any = [&](bool trigger, bool exits) {
            return AnyListens(HandlersOf(link), trigger, exits) ||
                   (carrier != nullptr && AnyListens(HandlersOf(*carrier), trigger, exits));
        };
        known.Trigger = any(true, false);
        known.Collision = any(false, false);
        known.TriggerExit = any(true, true);
        known.CollisionExit = any(false, true);
    }
    return answer();
}

bool ContactTracker::WantsStays(const Touch& touch) {
    return ListensTo(*touch.A, touch.Trigger, false) || ListensTo(*touch.B, touch.Trigger, false);
}

bool ContactTracker::WantsExits(const Touch& touch) {
    return ListensTo(*touch.A, touch.Trigger, true) || ListensTo(*touch.B, touch.Trigger, true);
}

const std::vector<ContactTracker::Handler>& ContactTracker::HandlersOf(const SceneObject& object) {
    return Current(handlers_[&object], object, false);
}

const std::vector<ContactTracker::Handler>& ContactTracker::HandlersOf(ColliderLink& link) {
    if (link.Handlers < 0) {
        if (freeKept_.empty()) {
            link.Handlers = static_cast<std::int32_t>(kept_.size());
            kept_.emplace_back().Components = NeverSeen;
        } else {
            link.Handlers = freeKept_.back();
            freeKept_.pop_back();
        }
    }
    // The place is the link's alone and the link's object never changes:
    // only the object's components can have.
    return Current(kept_[static_cast<std::size_t>(link.Handlers)], *link.Host, true);
}

const std::vector<ContactTracker::Handler>& ContactTracker::Current(KnownHandlers& entry,
                                                                    const SceneObject& object,
                                                                    bool sameObject) {
    bool current = (sameObject || entry.Object.Get() == &object) &&
                   entry.Components == object.ComponentsVersion();
    for (const Handler& handler : entry.Handlers) {
        current = current && handler.Owner.IsAlive();
    }
    if (current) {
        return entry.Handlers;
    }
    KnownHandlers& fresh = entry;
    if (!sameObject) {
        fresh.Object = Ref<SceneObject>(const_cast<SceneObject&>(object));
    }
    fresh.Components = object.ComponentsVersion();
    fresh.Handlers.clear();
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        HandlerKind& kind = KindOf(component);
        if (kind.Implements) {
            fresh.Handlers.push_back(
                {Ref<Component>(component), dynamic_cast<ContactHandler*>(&component), &kind});
        }
    }
    return fresh.Handlers;
}

// Tells self's handlers about other. The handlers are taken before the first
// call, and each call is made only while the handler and both colliders live.
// The lists are walked in place: nothing changes them until this world
// delivers again, and a handler that goes meanwhile tests dead in them.
void ContactTracker::Tell(const Contact& contact, const Party& self, const Party& other,
                          glm::vec3 impulse) {
    const Collider* me = self.Collider.Get();
    if (me == nullptr || !other.Collider.IsAlive()) {
        return;
    }
    // The collider's link, while it is in this world, keeps its object's handlers.
    ColliderLink* link = me->link_;
    if (link != nullptr && link->World->contacts_.get() != this) {
        link = nullptr;
    }
    const SceneObject& object = link != nullptr ? *link->Host : me->Object();
    const std::vector<Handler>& own = link != nullptr ? HandlersOf(*link) : HandlersOf(object);
    const std::vector<Handler>* carrier = nullptr;
    if (const RigidBody* body = self.Body.Get(); body != nullptr && &body->Object() != &object) {
        carrier = &HandlersOf(body->Object());
    }
    if (own.empty() && (carrier == nullptr || carrier->empty())) {
        return;
    }
    Collision collision;
    if (!contact.Trigger) {
        collision.Other = other.Collider;
        collision.OtherBody = other.Body;
        collision.Impulse = impulse;
        collision.RelativeVelocity = other.Velocity - self.Velocity;
    }
    auto tell = [&](const std::vector<Handler>& handlers) {
        for (const Handler& handler : handlers) {
            Component* component = handler.Owner.Get();
            if (component == nullptr || !component->IsActiveAndEnabled()) {
                continue;
            }
            Collider* them = other.Collider.Get();
            if (them == nullptr || !self.Collider.IsAlive()) {
                return false;
            }
            try {
                // A Stay or Exit default says this type of handler never
                // wants one.
                ContactHandler::unheard_ = false;
                Call(*handler.Interface, contact, *them, collision);
                HandlerKind& kind = *handler.Kind;
                bool* hears = nullptr;
                if (contact.When == Phase::Stay) {
                    hears = contact.Trigger ? &kind.TriggerStays : &kind.CollisionStays;
                } else if (contact.When == Phase::Exit) {
                    hears = contact.Trigger ? &kind.TriggerExits : &kind.CollisionExits;
                }
                if (hears != nullptr && ContactHandler::unheard_ && *hears) {
                    *hears = false;
                    ++learned_;
                }
            } catch (const std::exception& error) {
                Log::Error("the " + component->Describe() + " failed in " +
                           HookName(contact.Trigger, contact.When) + ": " + error.what());
            }
        }
        return true;
    };
    if (tell(own) && carrier != nullptr) {
        tell(*carrier);
    }
}

void ContactTracker::Deliver(const std::vector<Contact>& contacts) {
    // No call walks a list now: what links let go of can be taken again.
    for (const std::int32_t place : releasedKept_) {
        KnownHandlers& entry = kept_[static_cast<std::size_t>(place)];
        entry.Components = NeverSeen;
        entry.Handlers.clear();
        freeKept_.push_back(place);
    }
    releasedKept_.clear();
    if (handlers_.size() > handlerLimit_) {
        // Forget objects that are gone; never while a call walks an entry.
        std::erase_if(handlers_, [](const auto& item) { return !item.second.Object.IsAlive(); });
        handlerLimit_ = std::max<std::size_t>(4096, handlers_.size() * 2);
    }
    for (const Contact& contact : contacts) {
        Tell(contact, contact.A, contact.B, contact.ImpulseOnA);
        Tell(contact, contact.B, contact.A, -contact.ImpulseOnA);
    }
}

}  // namespace Engine::Detail
