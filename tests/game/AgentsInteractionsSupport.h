#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/PhysicsEvents.h"
#include "bridge/WorldExtensions.h"
#include "ecs/Systems.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/fx/AnimationController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/AgentsHandleTriggersSystem.h"
#include "game/Components.h"
#include "game/MarkerScripts.h"
#include "game/ViewScripts.h"

namespace InteractionsTest {

// Moves its object forward from the update step, as the crowd's own movement
// moves the agents container: given a world, it honours the first speed
// multiplier and stops for good once the run is over.
class ForwardRunner final : public Engine::Behaviour {
  public:
    float Speed = 0.0f;
    Ecs::World* World = nullptr;

  protected:
    void OnUpdate() override {
        float multiplier = 1.0f;
        if (World != nullptr) {
            if (!World->GetFilter<Ecs::Filter<Quellbank::GameOverTag>>().IsEmpty()) {
                return;
            }
            auto& stops = World->GetFilter<Ecs::Filter<Quellbank::SpeedMultiplierComponent>>();
            multiplier = stops.IsEmpty() ? 1.0f : stops.Get1(0).Multiplier;
        }
        GetTransform().Translate({0.0f, 0.0f, multiplier * Speed * GetTime().DeltaTime()});
    }
};

// Counts, in each run phase, the entities that carry T when it runs.
template <class T>
class CountingSystem final : public Ecs::System {
  public:
    explicit CountingSystem(std::vector<std::size_t>& counts) : counts_(counts) {}
    void Run() { counts_.push_back(_filter->GetEntitiesCount()); }

  private:
    std::vector<std::size_t>& counts_;
    Ecs::Injected<Ecs::Filter<T>> _filter{this};
};

// The "interactions" fixture: the gameplay root's settings (agents speed 6, a
// tent that takes 1 s to enter and 0.5 s to shake) and an environment with an
// agents container at the origin; the course is built by each test. The group
// holds the interactions system, then a probe for what the systems after it
// would see, then the removals the gameplay root registers, in its order.
class Interactions : public testing::Test, public GameTest::GameRun {
  protected:
    void SetUp() override {
        Load(GameTest::Fixtures / "interactions");
        systems.Add<Quellbank::AgentsHandleTriggersSystem>()
            .Add<CountingSystem<Quellbank::EnterStairsEvent>>(stairsEvents);
        systems.Inject(GameSettings()).Inject(Environment());
        systems.OneFrame<Quellbank::FinishGameRequest>().OneFrame<Quellbank::EnterStairsEvent>();
        Pellorin::SceneBridge::AddPhysicsBridgeSystemsTo(systems);
        systems.Init();
        Scene().CreateObject("runner")->AddComponent<GameTest::GroupRunner>(systems);
    }

    Quellbank::Settings& GameSettings() { return *Gameplay().Settings(); }
    Engine::Transform& Container() { return Environment().AgentsContainer()->GetTransform(); }

    // A player agent as the crowd spawns one: the template's copy under the
    // container, with an entity of its own. It has a body, so it falls.
    Engine::Ref<Quellbank::PlayerAgent> SpawnAgent(glm::vec3 local = {0.0f, 1.0f, 0.0f}) {
        const Engine::Ref<Engine::SceneObject> agent =
            Scene().Instantiate(*GameSettings().PlayerAgentTemplate(), &Container());
        agent->GetTransform().SetLocalPosition(local);
        return Link(agent->GetComponent<Quellbank::PlayerAgent>());
    }
    // A player agent without collider or body, which nothing but tweens moves,
    // with an animation controller on a child as the template has.
    Engine::Ref<Quellbank::PlayerAgent> BareAgent(glm::vec3 local = {0.0f, 0.0f, 0.0f}) {
        const Engine::Ref<Engine::SceneObject> agent =
            Scene().CreateObject("PlayerAgent", &Container());
        agent->GetTransform().SetLocalPosition(local);
        const Engine::Ref<Engine::SceneObject> figure =
            Scene().CreateObject("Figure", &agent->GetTransform());
        const Engine::Ref<Engine::AnimationController> animator =
            figure->AddComponent<Engine::AnimationController>();
        for (const char* state : {"Running", "Jumping"}) {
            Engine::AnimationState named;
            named.Name = state;
            animator->AddState(named);
        }
        animator->AddTransition({"", "Running", "Running"});
        animator->AddTransition({"", "Jumping", "Jumping"});
        return Link(agent->AddComponent<Quellbank::PlayerAgent>());
    }
    Engine::Ref<Quellbank::PlayerAgent> Link(const Engine::Ref<Quellbank::PlayerAgent>& view) {
        view->Entity = Pellorin::WorldExtensions::NewEntityWith(
            world, Quellbank::PlayerAgentComponent{view, glm::vec3(0.0f)});
        return view;
    }

    // A static box: a trigger carrying the scripts T, or solid ground.
    template <class... T>
    Engine::Ref<Engine::SceneObject> Box(const std::string& name, glm::vec3 position,
                                         glm::vec3 size, bool trigger = true) {
        const Engine::Ref<Engine::SceneObject> box = Scene().CreateObject(name);
        box->GetTransform().SetPosition(position);
        (box->AddComponent<T>(), ...);
        const Engine::Ref<Engine::BoxCollider> collider = box->AddComponent<Engine::BoxCollider>();
        collider->SetSize(size);
        collider->SetTrigger(trigger);
        return box;
    }
    // Far from everything, for contacts the test reports itself.
    template <class... T>
    Engine::Ref<Engine::SceneObject> Aside(const std::string& name) {
        return Box<T...>(name, {500.0f, 0.0f, 500.0f}, glm::vec3(1.0f));
    }
    // A raft as the levels have it: the script and a kinematic body on the
    // raft, its solid deck on a child; with its entity.
    Engine::Ref<Quellbank::Raft> MakeRaft(glm::vec3 position, glm::vec3 deckSize) {
        const Engine::Ref<Engine::SceneObject> raft = Scene().CreateObject("Raft");
        raft->GetTransform().SetPosition(position);
        const Engine::Ref<Quellbank::Raft> view = raft->AddComponent<Quellbank::Raft>();
        const Engine::Ref<Engine::RigidBody> body = raft->AddComponent<Engine::RigidBody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        const Engine::Ref<Engine::SceneObject> deck =
            Scene().CreateObject("Deck", &raft->GetTransform());
        deck->GetTransform().SetLocalPosition({0.0f, -deckSize.y / 2.0f, 0.0f});
        deck->AddComponent<Engine::BoxCollider>()->SetSize(deckSize);
        view->Entity =
            Pellorin::WorldExtensions::NewEntityWith(world, Quellbank::RaftComponent{view, 0.0f});
        return view;
    }

    // Contacts as the physics bridge reports them, seen in the next run phase.
    void Touch(const Engine::Component& sender, const Engine::SceneObject& touched) {
        Pellorin::WorldExtensions::NewEntityWith(
            world, Pellorin::SceneBridge::TriggerEnterEvent{
                       &sender.Object(), touched.GetComponent<Engine::Collider>()});
    }
    void Hit(const Engine::Component& sender, const Engine::SceneObject& hit) {
        Pellorin::WorldExtensions::NewEntityWith(
            world, Pellorin::SceneBridge::CollisionEnterEvent{
                       &sender.Object(), hit.GetComponent<Engine::Collider>(), glm::vec3(0.0f)});
    }

    template <class T>
    std::size_t Count() {
        return world.GetFilter<Ecs::Filter<T>>().GetEntitiesCount();
    }
    std::vector<int> Requests() {
        std::vector<int> counts;
        auto& requests = world.GetFilter<Ecs::Filter<Quellbank::ChangeAgentsCountRequest>>();
        for (const std::size_t i : requests) {
            counts.push_back(requests.Get1(i).NewAgentsCount);
        }
        return counts;
    }
    // The raft the crowd stands on, one entry per landed record.
    std::vector<Ecs::Entity> Landed() {
        std::vector<Ecs::Entity> rafts;
        auto& landed = world.GetFilter<Ecs::Filter<Quellbank::AgentsLandedOnRaftComponent>>();
        for (const std::size_t i : landed) {
            rafts.push_back(landed.Get1(i).RaftEntity);
        }
        return rafts;
    }
    // Top-level objects of that name, in the order they were made.
    std::vector<Engine::Ref<Engine::SceneObject>> Spawned(const std::string& name) {
        std::vector<Engine::Ref<Engine::SceneObject>> found;
        for (const Engine::Ref<Engine::SceneObject>& object : Scene().RootObjects()) {
            if (object->Name() == name) {
                found.push_back(object);
            }
        }
        return found;
    }

    Ecs::World world;
    Ecs::Systems systems{world};
    std::vector<std::size_t> stairsEvents;
};

}  // namespace InteractionsTest
