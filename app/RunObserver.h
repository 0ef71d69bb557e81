#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "app/WorldBox.h"
#include "engine/base/Ref.h"

namespace Engine {
class RecordingPublisher;
class Runtime;
class Transform;
}  // namespace Engine

namespace Ecs {
class World;
}

namespace Quellbank {
class GameplayRoot;
class PlayerAgent;
}  // namespace Quellbank

namespace Quellbank::Host {

// Follows the game frame by frame for the report keys that a look at the end
// of the run cannot give: how it ended and when, the crowd at its largest,
// and how the finale went.
class RunObserver {
  public:
    // After each frame; frames counts the frames run so far, this one included.
    void AfterFrame(std::uint64_t frames, const Engine::Runtime& runtime,
                    const Engine::RecordingPublisher& publisher);
    // "outcome", "finishFrame", "crowd" and "finale".
    nlohmann::json Keys() const;

  private:
    // An agent of the tower while it is still in the agents container.
    struct TowerPlace {
        Engine::Ref<PlayerAgent> Agent;
        // Local to the container, where the game moves it.
        glm::vec3 Target{0.0f};
        bool Reached = false;
    };

    struct Step {
        std::vector<WorldBox> Triggers;
        float Multiplier = 0.0f;
    };

    struct Finale {
        int Agents = 0;
        // Widths, bottom to top.
        std::vector<int> Rows;
        Engine::Ref<Engine::Transform> Container;
        std::vector<TowerPlace> InTower;
        std::size_t NotReached = 0;
        // Settled by the first agent to leave the container, or by the last
        // one to reach its place before that.
        bool StackingDecided = false;
        bool StackedBeforeStairs = false;
        // Of the shown set's staircase, bottom first.
        std::vector<Step> Steps;
        int HighestStep = 0;
        float Multiplier = 0.0f;
    };

    void ReadNotifications(std::uint64_t frames, const Engine::RecordingPublisher& publisher);
    void BeginFinale(Ecs::World& world);
    void FollowFinale();
    void StepTouched(const PlayerAgent& agent);

    std::size_t notificationsRead_ = 0;
    std::optional<bool> levelComplete_;
    std::optional<std::uint64_t> finishFrame_;

    bool searched_ = false;
    Engine::Ref<GameplayRoot> root_;
    bool hadRoot_ = false;
    // The first game's scene has gone (a restart): nothing changes any more.
    bool firstGameOver_ = false;

    std::size_t crowd_ = 0;
    std::size_t largestCrowd_ = 0;
    std::optional<Finale> finale_;
};

}  // namespace Quellbank::Host
