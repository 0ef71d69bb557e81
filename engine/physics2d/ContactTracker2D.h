#pragma once

#include <box2d/b2_world_callbacks.h>
#include <cstddef>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

class b2Fixture;

namespace Engine {

class Collider2D;

namespace Detail {

// The pairs of colliders that touch in one 2D world, and the telling of their
// handlers. Box2D's callbacks only note what changed: the handlers run after
// the step (Deliver), or at once when a collider leaves (Forget), never while
// Box2D is inside its step.
//
// Pairs are known by their two colliders, not by Box2D's contacts, so a
// collider whose fixture is rebuilt (moved to another body, reshaped) keeps
// touching as far as the handlers can tell.
class ContactTracker2D final : public b2ContactListener {
  public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    // Box2D never pairs two non-dynamic bodies, so the world finds the trigger
    // overlaps of kinematic bodies itself after each step: it reports every one
    // it sees, then ends the pass, which ends the overlaps it did not see.
    void Overlap(b2Fixture& first, b2Fixture& second);
    void EndOverlapPass();

    // Enter, Stay and Exit for the step that just ended.
    void Deliver();
    // The collider is leaving while still alive: its pairs end and their exits
    // go out now.
    void Forget(const Collider2D& collider);
    // As Forget, with nobody told.
    void Drop(const Collider2D& collider);
    void Clear();

  private:
    enum class Event { Enter, Stay, Exit };
    struct Pair;
    using Key = std::pair<const Collider2D*, const Collider2D*>;
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept {
            const std::size_t first = std::hash<const void*>{}(key.first);
            return first ^ (std::hash<const void*>{}(key.second) + 0x9e3779b97f4a7c15ull +
                            (first << 6) + (first >> 2));
        }
    };

    void Touch(b2Fixture& first, b2Fixture& second, bool fromOverlapPass);
    void Claim(Pair& pair);
    void TellBoth(const std::shared_ptr<Pair>& pair, Event event);
    void Tell(const std::shared_ptr<Pair>& pair, bool sideA, Event event);
    void Compact();

    // In the order the contacts began, which is the order they are told in.
    std::vector<std::shared_ptr<Pair>> pairs_;
    // The pair that a begin or end of Box2D's refers to.
    std::unordered_map<Key, std::shared_ptr<Pair>, KeyHash> current_;
    // Deliveries running; pairs_ is only compacted outside all of them.
    int telling_ = 0;
};

}  // namespace Detail
}  // namespace Engine
