#pragma once

#include <compare>
#include <cstdint>
#include <deque>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

class btDispatcher;

namespace Engine {

class Collider;
class Component;
class ContactHandler;
class RigidBody;
class SceneObject;

namespace Detail {

struct ColliderLink;

// The begin, stay and end bookkeeping of a physics world's contacts over
// Bullet's manifolds, and their delivery to the ContactHandler components.
class ContactTracker {
  public:
    enum class Phase { Enter, Stay, Exit };

    struct Party {
        Ref<Engine::Collider> Collider;
        // The body the collider moved with at the time, if any.
        Ref<RigidBody> Body;
        glm::vec3 Velocity{0.0f};
    };

    struct Contact {
        bool Trigger = false;
        Phase When = Phase::Enter;
        // A joined the world before B.
        Party A;
        Party B;
        glm::vec3 ImpulseOnA{0.0f};
    };

    // After a step: what its touching points begin, keep and end, with the
    // contacts of colliders that left since the step before, written to
    // contacts (emptied first). A pair that goes on is left out when nobody
    // on either side listens to its Stays.
    void Collect(btDispatcher& dispatcher, std::vector<Contact>& contacts);
    // The collider leaves the world: its contacts end after the next step.
    // Costs what its own pairs do, however many others touch.
    void End(ColliderLink& link);
    // As End, with no one told.
    void Drop(ColliderLink& link);

    // Tells both parties of each contact, in order. Not reentrant: a world's
    // step cannot run inside its own.
    void Deliver(const std::vector<Contact>& contacts);

    // An empty list with the room of the one given back last, for a step's
    // contacts: a crowd's would otherwise take a large block of memory and
    // give it back every step.
    std::vector<Contact> TakeList() { return std::move(spare_); }
    void GiveBack(std::vector<Contact> list) {
        list.clear();
        spare_ = std::move(list);
    }

  private:
    struct Key {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        auto operator<=>(const Key&) const = default;
    };
    // In touching_, one whose A is null has ended since the last step.
    struct Touch {
        Key Pair;
        bool Trigger = false;
        ColliderLink* A = nullptr;
        ColliderLink* B = nullptr;
        glm::vec3 ImpulseOnA{0.0f};
    };
    // Where a pair sits in the step's list while it is being gathered; a slot
    // belongs to this step when its stamp is the step's.
    struct Slot {
        Key Pair;
        std::uint32_t Index = 0;
        std::uint32_t Stamp = 0;
    };
    // What is known of one type of handler; found on its first use.
    struct HandlerKind;
    struct Handler {
        Ref<Component> Owner;
        ContactHandler* Interface = nullptr;
        HandlerKind* Kind = nullptr;
    };
    struct KnownHandlers {
        Ref<SceneObject> Object;
        std::uint64_t Components = 0;  // the object's ComponentsVersion when found
        std::vector<Handler> Handlers;
    };

    static Contact Make(const Touch& touch, Phase when);
    static HandlerKind& KindOf(const Component& component);
    // The record of pair, of the colliders low and high (low joined first),
    // in this step's list.
    Touch& TouchFor(const Key& pair, ColliderLink& low, ColliderLink& high);
    void Index();
    // Ends the touching pairs of link, telling the world (exit) or not.
    void Close(const ColliderLink& link, bool exit);
    bool WantsStays(const Touch& touch);
    bool WantsExits(const Touch& touch);
    // Whether anyone on link's side hears its Stays (or, with exits, Exits).
    bool ListensTo(ColliderLink& link, bool trigger, bool exits);
    static bool AnyListens(const std::vector<Handler>& handlers, bool trigger, bool exits);
    // Counts what has been learnt of handler types, so answers found before
    // are known to be out of date.
    static std::uint64_t learned_;
    void Rehash(std::size_t size);
    const std::vector<Handler>& HandlersOf(const SceneObject& object);
    // The handlers of link's own object, kept for the link.
    const std::vector<Handler>& HandlersOf(ColliderLink& link);
    // entry's handlers, found again unless they are object's as they are now.
    // sameObject: the entry is only ever object's, and need not name it.
    static const std::vector<Handler>& Current(KnownHandlers& entry, const SceneObject& object,
                                               bool sameObject);
    // The link leaves: its kept handlers go back once no delivery can walk them.
    void Release(ColliderLink& link);
    void Tell(const Contact& contact, const Party& self, const Party& other, glm::vec3 impulse);

    // Ordered by join order, so contacts are told the same way every run.
    std::vector<Touch> touching_;
    // Stamps the colliders' lists of places in touching_ as its own.
    std::uint64_t touchingStamp_ = 0;
    std::vector<Contact> ended_;
    std::vector<Contact> spare_;
    // Kept from step to step so that gathering allocates nothing.
    std::vector<Touch> now_;
    std::vector<Slot> slots_;
    std::uint32_t stamp_ = 0;
    // Counts gatherings, for the pairs kept on the colliders (never wraps).
    std::uint64_t gathering_ = 0;
    // The handlers of each object, found once and found again only when its
    // components change: a crowd standing on a floor reports a contact for
    // every agent in every step. Only this world's delivery reads or changes
    // it, so a call may walk an entry while handlers run.
    // Carriers and colliders of other worlds only: the handlers of a
    // collider's own object are kept in kept_, at the place its link names.
    std::unordered_map<const SceneObject*, KnownHandlers> handlers_;
    std::size_t handlerLimit_ = 4096;
    // A deque, so that a call walks an entry while others are added. A place
    // that a link let go of is taken again only from the next delivery on.
    std::deque<KnownHandlers> kept_;
    std::vector<std::int32_t> freeKept_;
    std::vector<std::int32_t> releasedKept_;
};

}  // namespace Detail
}  // namespace Engine
