#pragma once

#include <compare>
#include <cstdint>
#include <glm/vec3.hpp>
#include <map>
#include <vector>

#include "engine/Ref.h"

class btDispatcher;

namespace Engine {

class Collider;
class RigidBody;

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
    // contacts of colliders that left since the step before.
    std::vector<Contact> Collect(btDispatcher& dispatcher);
    // The collider leaves the world: its contacts end after the next step.
    void End(const ColliderLink& link);
    // As End, with no one told.
    void Drop(const ColliderLink& link);

    // Tells both parties of each contact, in order.
    static void Deliver(const std::vector<Contact>& contacts);

  private:
    struct Key {
        std::uint64_t Low = 0;
        std::uint64_t High = 0;
        auto operator<=>(const Key&) const = default;
    };
    struct Touch {
        bool Trigger = false;
        ColliderLink* A = nullptr;
        ColliderLink* B = nullptr;
        glm::vec3 ImpulseOnA{0.0f};
    };

    static Contact Make(const Touch& touch, Phase when);

    // Ordered by join order, so contacts are told the same way every run.
    std::map<Key, Touch> touching_;
    std::vector<Contact> ended_;
};

}  // namespace Detail
}  // namespace Engine
