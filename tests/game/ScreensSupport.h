#pragma once

#include <memory>

#include "GameTestSupport.h"
#include "ecs/Systems.h"
#include "ecs/World.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "game/CreateAllyAgentsSystem.h"
#include "game/CreateEnemyAgentsSystem.h"
#include "game/CreateTentsSystem.h"
#include "game/FinishGameSystem.h"
#include "game/FlowComponents.h"
#include "game/InitializeCounterLabelsSystem.h"
#include "game/ProcessGameplayScreenSystem.h"
#include "game/UpdateCounterLabelsSystem.h"

namespace GameTest {

// The shipped scene with the labels, the finish of a run and the gameplay
// screen in a gameplay world of the test's: the level's set-up first, then
// those systems in the gameplay root's order and its one-frame removals. What
// the crowd, the triggers and the stairs would do, the test does itself.
class ScreensRun : public GameRun {
  public:
    // Loads the scene for a stored level (the start menu shows its platform
    // set) and builds the world.
    void Begin(int storedLevel) {
        Preferences().SetInt("CurrentLevel", storedLevel);
        Load(ShippedContent);
        Build();
    }

    // A new world on the scene as it is now, e.g. after a reload.
    void Build() {
        // A runner left in a scene that is still there would run a group that has gone.
        Engine::DestroyImmediate(runner_);
        group_.reset();
        group_ = std::make_unique<Group>();
        Ecs::Systems& systems = group_->Systems;
        systems.Add<Quellbank::CreateAllyAgentsSystem>()
            .Add<Quellbank::CreateEnemyAgentsSystem>()
            .Add<Quellbank::CreateTentsSystem>()
            .Add<Quellbank::InitializeCounterLabelsSystem>()
            .Add<Quellbank::UpdateCounterLabelsSystem>()
            .Add<Quellbank::FinishGameSystem>()
            .Add<Quellbank::ProcessGameplayScreenSystem>();
        systems.Inject(*Gameplay().Settings()).Inject(*Gameplay().Environment());
        systems.OneFrame<Quellbank::FinishGameRequest>().OneFrame<Quellbank::EnterStairsEvent>();
        systems.Init();
        runner_ = Scene().CreateObject("Systems")->AddComponent<GroupRunner>(systems);
    }

    Ecs::World& World() { return group_->World; }

    template <class T>
    Ecs::Filter<T>& Filter() {
        return World().GetFilter<Ecs::Filter<T>>();
    }

    Engine::Transform& Container() { return Environment().AgentsContainer()->GetTransform(); }
    const Quellbank::WinLoseScreen& ResultScreen() {
        return *Environment().CanvasEnv().WinLoseScreen();
    }
    const Quellbank::GameplayScreen& GameplayScreen() {
        return *Environment().CanvasEnv().GameplayScreen();
    }

  private:
    struct Group {
        Ecs::World World;
        Ecs::Systems Systems{World};
    };
    std::unique_ptr<Group> group_;
    Engine::Ref<GroupRunner> runner_;
};

}  // namespace GameTest
