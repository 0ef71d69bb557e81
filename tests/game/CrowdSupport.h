#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "GameTestSupport.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Systems.h"
#include "ecs/World.h"
#include "engine/core/Behaviour.h"
#include "game/Components.h"
#include "game/ViewScripts.h"

namespace CrowdTest {

// Calls its action in its place of the group's order, to look at the world
// between two systems of the same run phase.
class Probe final : public Ecs::System {
  public:
    explicit Probe(std::function<void(Ecs::World&)> action) : action_(std::move(action)) {}
    void Run() { action_(*_world); }

  private:
    std::function<void(Ecs::World&)> action_;
    Ecs::Injected<Ecs::World> _world{this};
};

// The "crowd" fixture: a camera, the agents container at the origin, four
// rafts under a river at (5, 1, 50) whose local x are 39.5, -39.5, 40 and 0,
// and a player agent template whose first renderer, depth first, sits under
// an empty "Body" child, with a second one ("Shadow") after it. Agents have no
// rigid body, so nothing but the game moves them.
class CrowdRun : public GameTest::GameRun {
  public:
    ~CrowdRun() {
        // The scene goes while the world its scripts were given still exists.
        if (runtime.HasScene()) {
            runtime.UnloadScene();
        }
    }

    // settings changes the fields of the fixture's Settings asset.
    void LoadCrowd(const std::function<void(nlohmann::json&)>& settings = {}) {
        const std::filesystem::path folder = CopyFixture("crowd", [](nlohmann::json&) {});
        if (settings) {
            const std::filesystem::path file = folder / "settings" / "Settings.json";
            std::ifstream in(file);
            nlohmann::json asset = nlohmann::json::parse(in);
            in.close();
            settings(asset["fields"]);
            std::ofstream(file) << asset.dump(2);
        }
        Load(folder);
    }

    // The group's init phase now, and its run phase from the next frame on.
    void StartSystems() {
        systems.Inject(*Gameplay().Settings()).Inject(*Gameplay().Environment());
        systems.Init();
        Scene().CreateObject("TestSystems")->AddComponent<GameTest::GroupRunner>(systems);
    }

    Engine::Transform& Container() { return Environment().AgentsContainer()->GetTransform(); }
    Engine::Transform& CameraTransform() { return Environment().Camera()->GetTransform(); }

    template <class T>
    Ecs::Filter<T>& FilterOf() {
        return world.GetFilter<Ecs::Filter<T>>();
    }
    template <class T>
    std::size_t Count() {
        return FilterOf<T>().GetEntitiesCount();
    }

    // The crowd in filter order.
    std::vector<Quellbank::PlayerAgentComponent> Agents() {
        std::vector<Quellbank::PlayerAgentComponent> agents;
        auto& filter = FilterOf<Quellbank::PlayerAgentComponent>();
        for (const std::size_t i : filter) {
            agents.push_back(filter.Get1(i));
        }
        return agents;
    }

    void Request(int newAgentsCount) {
        Pellorin::WorldExtensions::NewEntityWith(
            world, Quellbank::ChangeAgentsCountRequest{newAgentsCount});
    }

    // Warnings and errors, such as an exception that stopped a run phase.
    GameTest::LogCapture log;
    Ecs::World world;
    Ecs::Systems systems{world};
};

// A test on a crowd run that fails when anything went to the log.
class CrowdTestBase : public testing::Test, public CrowdRun {
  protected:
    void TearDown() override { EXPECT_TRUE(log.Lines.empty()) << log.Lines.front(); }
};

}  // namespace CrowdTest
