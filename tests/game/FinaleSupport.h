#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "GameTestSupport.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Systems.h"
#include "engine/base/Clock.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "game/Components.h"
#include "game/CreateStairsPyramidSystem.h"
#include "game/InitializeStairsSystem.h"
#include "game/MoveAgentsToStairsSystem.h"
#include "game/RingLayout.h"
#include "game/Settings.h"
#include "game/StairStep.h"
#include "game/StairsGenerator.h"
#include "game/ViewScripts.h"

namespace FinaleTest {

// Keeps every finish request of the run phases it saw, in order.
class FinishRecorder final : public Ecs::System {
  public:
    void Run() {
        for (const std::size_t i : *_requests) {
            Seen->push_back(_requests->Get1(i).FinishGameVariant);
        }
    }
    std::vector<Quellbank::FinishGameVariant>* Seen = nullptr;

  private:
    Ecs::Injected<Ecs::Filter<Quellbank::FinishGameRequest>> _requests{this};
};

// The headless step, unless the test asks for one long frame.
class SteppedClock final : public Engine::Clock {
  public:
    double NextDelta(const Engine::Time&) override {
        const double delta = next_;
        next_ = Engine::FixedStepClock::HeadlessStep;
        return delta;
    }
    void NextFrameLasts(double seconds) { next_ = seconds; }

  private:
    double next_ = Engine::FixedStepClock::HeadlessStep;
};

// The shipped scene with the finale's systems in a group of the test's, in
// the order the gameplay root runs them, the stairs numbered and tracked as
// at set-up, and the physics bridge behind them. The test makes what the
// crowd, the finish line and the camera follow would have made.
class Finale : public testing::Test, public GameTest::GameRun {
  protected:
    static constexpr float Frame = 1.0f / 60.0f;

    Finale() {
        auto clock = std::make_unique<SteppedClock>();
        clock_ = clock.get();
        runtime.SetClock(std::move(clock));
    }

    // Loads the shipped content with this stored level and builds the group;
    // withMarch false leaves the tower standing where it was stacked.
    void Build(int storedLevel, bool withMarch = true) {
        Preferences().SetInt("CurrentLevel", storedLevel);
        Load(GameTest::ShippedContent);
        systems.Add<Quellbank::InitializeStairsSystem>()
            .Add<Quellbank::CreateStairsPyramidSystem>();
        if (withMarch) {
            systems.Add<Quellbank::MoveAgentsToStairsSystem>();
        }
        auto recorder = std::make_unique<FinishRecorder>();
        recorder->Seen = &finishes;
        systems.Add(std::move(recorder));
        systems.OneFrame<Quellbank::FinishGameRequest>().OneFrame<Quellbank::EnterStairsEvent>();
        Pellorin::SceneBridge::AddPhysicsBridgeSystemsTo(systems);
        systems.Inject(*Gameplay().Settings()).Inject(Environment());
        systems.Init();
        Scene().CreateObject("FinaleGroup")->AddComponent<GameTest::GroupRunner>(systems);
    }

    const Quellbank::Settings& Settings() { return *Gameplay().Settings(); }
    Engine::Transform& Container() { return Environment().AgentsContainer()->GetTransform(); }

    // A crowd of count agents in its ring formation, as the crowd systems
    // spawn it, with the container at z on the ground of the shown set.
    std::vector<Engine::Ref<Quellbank::PlayerAgent>> SpawnCrowd(int count, float z) {
        Container().SetPosition({0.0f, 0.0f, z});
        std::vector<Engine::Ref<Quellbank::PlayerAgent>> agents;
        Quellbank::RingLayout::Lay(count, [&](float radius, int slots, int deductible) {
            for (int slot = 0; slot < slots - deductible; ++slot) {
                const glm::vec2 at = Quellbank::RingLayout::SlotPoint(radius, slot, slots);
                const Engine::Ref<Engine::SceneObject> object =
                    Scene().Instantiate(*Settings().PlayerAgentTemplate(), &Container());
                object->GetTransform().SetLocalPosition({at.x, 0.0f, at.y});
                const Engine::Ref<Quellbank::PlayerAgent> agent =
                    object->GetComponent<Quellbank::PlayerAgent>();
                agent->Entity = Pellorin::WorldExtensions::NewEntityWith(
                    world, Quellbank::PlayerAgentComponent{agent, {at.x, 0.0f, at.y}});
                agents.push_back(agent);
            }
        });
        return agents;
    }

    // The camera follow's offset, with the target the crowd's container.
    void MakeCameraOffset(glm::vec3 offset) {
        Pellorin::WorldExtensions::NewEntityWith(
            world, Quellbank::CameraOffsetComponent{Container(), offset});
    }
    glm::vec3 CameraOffset() {
        return world.GetFilter<Ecs::Filter<Quellbank::CameraOffsetComponent>>().Get1(0).Offset;
    }

    // What the finish line raises; the group sees it in the next frame.
    void EnterStairs() {
        Pellorin::WorldExtensions::NewEntityWith<Quellbank::EnterStairsEvent>(world);
    }

    // The shown set's steps, bottom first.
    std::vector<Engine::Ref<Quellbank::StairStep>> Steps() {
        const Engine::Ref<Quellbank::StairsGenerator> generator =
            Environment()
                .GetLevelPlatform()
                ->Object()
                .GetComponentInChildren<Quellbank::StairsGenerator>();
        return generator->Object().GetComponentsInChildren<Quellbank::StairStep>();
    }
    // Where an agent walking along +z first meets the step's trigger box.
    static float FrontZ(const Quellbank::StairStep& step) {
        const Engine::BoxCollider& box = *step.GetComponent<Engine::BoxCollider>();
        return step.GetTransform()
            .TransformPoint(box.Center() - glm::vec3(0.0f, 0.0f, box.Size().z / 2.0f))
            .z;
    }

    // Frames until the game time has passed seconds more.
    void RunFor(float seconds) {
        const double until = runtime.GetTime().GameTime() + seconds;
        while (runtime.GetTime().GameTime() < until) {
            runtime.RunFrame();
        }
    }

    std::size_t Count(const char* type) { return GameTest::CountOf(world, type); }

    std::vector<Quellbank::FinishGameVariant> finishes;
    SteppedClock* clock_ = nullptr;
    GameTest::LogCapture log;
    Ecs::World world;
    Ecs::Systems systems{world};
};

}  // namespace FinaleTest
