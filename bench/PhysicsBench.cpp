/*
 * Measures what the engine's contact and trigger reporting adds to a physics step. One benchmark
 * steps a crowd through the engine with trackers and bridge systems attached, the other steps the
 * same layout in bare Bullet, and the goal at the end compares the two times. Both take positions
 * and the floor and trigger sizes from the shared constants and helpers, while the capsule's
 * radius and height are written out in each, so a change to one side must be repeated in the
 * other. Each builds its world and settles it before the timed loop.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/RatioMain.h"
#include "bridge/PhysicsBridge.h"
#include "bridge/PhysicsBridgeSystems.h"
#include "ecs/Ecs.h"
#include "engine/base/Log.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace {

namespace SB = Pellorin::SceneBridge;

// A crowd of capsules standing on a floor among trigger boxes: every capsule
// touches the floor every step, and a share of them stand in a trigger.
constexpr int kSide = 32;
// At 32 to a row this fills 31 rows and leaves 8 capsules in the last.
constexpr int kCapsules = 1000;
constexpr int kTriggers = 50;
// Wider than a capsule's 0.8 diameter, so neighbours stand 0.45 apart and touch the floor but not
// each other.
constexpr float kSpacing = 1.25f;

// Row by row: capsule 33 is column 1, row 1, at x 1.25 and z 1.25. A height of 1 puts the feet of
// a 2 high capsule at y = 0, the floor's top.
glm::vec3 CapsulePosition(int i) {
    return {float(i % kSide) * kSpacing, 1.0f, float(i / kSide) * kSpacing};
}
// Ten to a row, five rows: x runs from 0.5 to 36.5 and z from 0.5 to 32.5, within the crowd's
// square of 38.75.
glm::vec3 TriggerPosition(int i) {
    return {float(i % 10) * 4.0f + 0.5f, 1.0f, float(i / 10) * 8.0f + 0.5f};
}
constexpr glm::vec3 kTriggerSize{1.5f, 2.0f, 1.5f};
constexpr glm::vec3 kFloorSize{200.0f, 1.0f, 200.0f};

void EngineStep(benchmark::State& state) {
    // Log output to standard error stays off for the run and is turned back on at the end.
    Engine::Log::SetStandardError(false);
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.CreateEmptyScene("crowd");
    Ecs::World world;
    Ecs::Systems systems(world);
    SB::AddPhysicsBridgeSystemsTo(systems);
    systems.Init();

    auto floor = scene.CreateObject("floor");
    floor->GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    floor->AddComponent<Engine::BoxCollider>()->SetSize(kFloorSize);
    for (int i = 0; i < kTriggers; ++i) {
        auto trigger = scene.CreateObject("trigger");
        trigger->GetTransform().SetPosition(TriggerPosition(i));
        auto box = trigger->AddComponent<Engine::BoxCollider>();
        box->SetSize(kTriggerSize);
        box->SetTrigger(true);
    }
    for (int i = 0; i < kCapsules; ++i) {
        auto agent = scene.CreateObject("agent");
        agent->GetTransform().SetPosition(CapsulePosition(i));
        auto capsule = agent->AddComponent<Engine::CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(2.0f);
        auto body = agent->AddComponent<Engine::RigidBody>();
        // Without this the capsules could tip over and change their contacts; the Bullet side does
        // the same with a zero angular factor.
        for (Engine::Axis axis : {Engine::Axis::X, Engine::Axis::Y, Engine::Axis::Z}) {
            body->SetRotationFrozen(axis, true);
        }
        agent->AddComponent<SB::TriggerEnterTracker>();
        agent->AddComponent<SB::TriggerStayTracker>();
        agent->AddComponent<SB::TriggerExitTracker>();
        agent->AddComponent<SB::CollisionEnterTracker>();
        agent->AddComponent<SB::CollisionStayTracker>();
        agent->AddComponent<SB::CollisionExitTracker>();
    }
    runtime.RunFrame();  // the trackers start and find the bridge
    Engine::Physics& physics = Engine::Physics::Of(scene);
    // The systems run after each settling step too, so its events are not left over for the first
    // timed one.
    for (int i = 0; i < 25; ++i) {  // settle onto the floor
        physics.Step();
        systems.Run();
    }
    std::size_t events = 0;
    auto& stays = world.GetFilter<Ecs::Filter<SB::CollisionStayEvent>>();
    for (auto _ : state) {
        physics.Step();
        // Must come between the step and the systems' run, which removes the events being counted.
        events += stays.GetEntitiesCount();
        systems.Run();  // the group's end-of-run removal of this step's events
    }
    // An average per step: 5,000 events over 5 iterations would show as 1,000.
    state.counters["stays/step"] = double(events) / double(state.iterations());
    Engine::Log::SetStandardError(true);
}

// The same world in Bullet alone, stepped the same way, with nobody told.
void BulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0.0f, -9.81f, 0.0f});

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    auto at = [](glm::vec3 p) {
        btTransform t;
        t.setIdentity();
        t.setOrigin({p.x, p.y, p.z});
        return t;
    };

    shapes.push_back(std::make_unique<btBoxShape>(
        btVector3(kFloorSize.x / 2, kFloorSize.y / 2, kFloorSize.z / 2)));
    auto floor = std::make_unique<btCollisionObject>();
    floor->setCollisionShape(shapes.back().get());
    floor->setWorldTransform(at({0.0f, -0.5f, 0.0f}));
    world.addCollisionObject(floor.get());
    objects.push_back(std::move(floor));

    btBoxShape* triggerShape =
        new btBoxShape({kTriggerSize.x / 2, kTriggerSize.y / 2, kTriggerSize.z / 2});
    shapes.emplace_back(triggerShape);
    for (int i = 0; i < kTriggers; ++i) {
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(triggerShape);
        trigger->setWorldTransform(at(TriggerPosition(i)));
        // Contacts are still detected but push nothing, as with a trigger; the or keeps the static
        // flag a new collision object starts with.
        trigger->setCollisionFlags(trigger->getCollisionFlags() |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(trigger.get());
        objects.push_back(std::move(trigger));
    }
    // Bullet's height is the cylinder between the caps, so 2.0 - 0.8 = 1.2 gives a capsule 2 high
    // in all.
    btCapsuleShape* capsuleShape = new btCapsuleShape(0.4f, 2.0f - 2 * 0.4f);
    shapes.emplace_back(capsuleShape);
    btVector3 inertia(0, 0, 0);
    capsuleShape->calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < kCapsules; ++i) {
        motions.push_back(std::make_unique<btDefaultMotionState>(at(CapsulePosition(i))));
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), capsuleShape,
                                                      inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setAngularFactor({0, 0, 0});
        // Resting bodies would otherwise fall asleep and make the baseline step cheaper.
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        objects.push_back(std::move(body));
    }
    for (int i = 0; i < 25; ++i) {
        // With zero substeps Bullet advances by exactly the 0.02 s given, one step a call; 25
        // calls settle half a second.
        world.stepSimulation(0.02f, 0);
    }
    for (auto _ : state) {
        world.stepSimulation(0.02f, 0);
        benchmark::ClobberMemory();
    }
    // The world is declared before the vectors and so outlives the objects they own; they must
    // leave it before they are freed.
    for (auto& object : objects) {
        world.removeCollisionObject(object.get());
    }
}

[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("physics.contacts/engine", EngineStep)
        ->Repetitions(3)
        ->Unit(benchmark::kMicrosecond),
    benchmark::RegisterBenchmark("physics.contacts/bullet", BulletStep)
        ->Repetitions(3)
        ->Unit(benchmark::kMicrosecond),
};

}  // namespace

// Both names must match the registered ones. At 1.3, a bare step of 1,000 us leaves the engine
// 1,300 us.
QB_GOAL("physics.contacts", "physics.contacts/engine", "physics.contacts/bullet", 1.3);
