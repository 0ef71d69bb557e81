#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ecs/Systems.h"
#include "engine/base/FrameHooks.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"

namespace Engine {
class Runtime;
class Scene;
}  // namespace Engine

namespace Quellbank {
class ApplicationRoot;
class GameplayRoot;
}  // namespace Quellbank

namespace Quellbank::Host {

// What the game's two system groups took over a whole run. A group lives as
// long as its scene, so a restart makes new ones; their times are added to
// those of the groups before them, step by step under the names the groups
// know their steps by. The groups are read after every frame's updates, while
// a group that the end of the frame tears down still exists.
class RunTimings {
  public:
    struct Step {
        std::string Name;
        Ecs::Timing Init;
        Ecs::Timing Run;
        // Its run phases in the frame read last; 0 when it did not run.
        std::chrono::nanoseconds LastFrame{0};
    };
    struct Group {
        // A group of this kind existed at some point of the run.
        bool Seen = false;
        Ecs::Timing Init;
        Ecs::Timing Run;
        std::chrono::nanoseconds LastFrame{0};
        // In the group's order; steps of later groups that the first did not
        // have come after.
        std::vector<Step> Steps;
    };

    // Reads the groups of runtime's scenes from its next frame on.
    explicit RunTimings(Engine::Runtime& runtime);
    RunTimings(const RunTimings&) = delete;
    RunTimings& operator=(const RunTimings&) = delete;

    const Group& Menu() const { return menu_.Total; }
    const Group& Gameplay() const { return gameplay_.Total; }

    // The report's "timings": the runtime's frame phases and both groups
    // (docs/report.md).
    nlohmann::json Report(const Engine::Runtime& runtime) const;

  private:
    // One kind of group as it is followed from frame to frame.
    struct Followed {
        Group Total;
        Engine::Ref<Engine::Behaviour> Root;
        // The scene last searched without finding a root.
        const Engine::Scene* SearchedScene = nullptr;
        const Ecs::Systems* Live = nullptr;
        // The live group's own timings as last read, and which of Total's
        // steps each of its steps adds to.
        Ecs::PhaseTimings LiveSeen;
        std::vector<Ecs::PhaseTimings> StepsSeen;
        std::vector<std::size_t> RowOf;
    };

    void Read(const Engine::Runtime& runtime);
    template <class Root>
    static void Follow(Followed& followed, const Engine::Runtime& runtime);
    static void Update(Followed& followed, const Ecs::Systems* group);

    Followed menu_;
    Followed gameplay_;
    Engine::FrameHooks::Registration hook_;
};

}  // namespace Quellbank::Host
