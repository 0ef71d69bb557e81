/*
 * Checks how ray queries placed in the ECS world as request entities are answered with result
 * entities. Within a single run the requester asks, the two raycast systems answer, the capturing
 * systems copy the results and the bridge's systems clear everything away. Tests place their boxes
 * first, then call Serve once and read the captured vectors.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bridge/PhysicsBridgeSystems.h"
#include "bridge/RaycastComponents.h"
#include "bridge/RaycastSystems.h"
#include "bridge/WorldExtensions.h"
#include "engine/physics/Collider.h"
#include "tests/bridge/BridgeTestSupport.h"

namespace {

namespace SB = Pellorin::SceneBridge;
using BridgeTest::BridgeFixture;
using BridgeTest::CapturingSystem;
using Pellorin::WorldExtensions::NewEntityWith;

// Asks one ray query of each kind every run phase.
class RequestingSystem final : public Ecs::System {
  public:
    // The span does not own its memory, so the array behind it must outlive the system and the
    // requests made from it.
    RequestingSystem(Engine::Ray ray, std::span<Engine::RaycastHit> buffer)
        : ray_(ray), buffer_(buffer) {}
    void Run() {
        NewEntityWith(*_world, SB::RaycastRequest{ray_, 100.0f, Engine::AllLayers});
        NewEntityWith(*_world, SB::RaycastAllRequest{ray_, 100.0f, Engine::AllLayers, buffer_});
    }

  private:
    Engine::Ray ray_;
    std::span<Engine::RaycastHit> buffer_;
    Ecs::Injected<Ecs::World> _world{this};
};

class RaycastSystemsTest : public ::testing::Test, protected BridgeFixture {
  protected:
    // The order of the systems is the path of the data: each one reads what those before it made
    // in the same run. The captured copies are needed because the entities are gone when Run
    // returns.
    void Serve(Engine::Ray ray) {
        systems.Add<RequestingSystem>(ray, std::span(buffer))
            .Add<SB::RaycastSystem>()
            .Add<SB::RaycastAllSystem>()
            .Add<CapturingSystem<SB::RaycastResultComponent>>(single)
            .Add<CapturingSystem<SB::RaycastAllResultComponent>>(all);
        SB::AddPhysicsBridgeSystemsTo(systems);
        systems.Init();
        runtime.RunFrame();  // the colliders enter the physics world
        systems.Run();
    }
    void BoxAt(float x) {
        auto box = scene.CreateObject("box");
        box->GetTransform().SetPosition({x, 0.0f, 0.0f});
        box->AddComponent<Engine::BoxCollider>();
    }

    // Two slots, fewer than the five boxes in the all-hits test, so the buffer's size is what
    // limits the result.
    std::array<Engine::RaycastHit, 2> buffer{};
    std::vector<SB::RaycastResultComponent> single;
    std::vector<SB::RaycastAllResultComponent> all;
};

TEST_F(RaycastSystemsTest, AMissStillGetsASingleResultNamingNoColliderButNoAllHitsResult) {
    BoxAt(0.0f);
    Serve({{0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}});  // pointing away
    ASSERT_EQ(single.size(), 1u);
    // A single query is answered even on a miss, so a reader must check the collider before using
    // the hit. The all-hits query leaves no result at all in that case.
    EXPECT_FALSE(single[0].RaycastHit.Collider);
    EXPECT_TRUE(all.empty());
    EXPECT_EQ(world.GetAliveCount(), 0u) << "requests and results go at the end of the run";
}

TEST_F(RaycastSystemsTest, AllHitsIntoABufferOfTwoAcrossFiveCollidersReportsTwo) {
    // The boxes stand at x = 3, 6, 9, 12 and 15, all on the ray that starts at the origin.
    for (int i = 0; i < 5; ++i) {
        BoxAt(3.0f * static_cast<float>(i + 1));
    }
    Serve({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}});
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].RaycastHit.Collider);
    // The first box is centred at 3 and reaches 0.5 to each side, so its near face is at 3 - 0.5 =
    // 2.5.
    EXPECT_NEAR(single[0].RaycastHit.Distance, 2.5f, 1e-3f) << "the closest box's near face";
    ASSERT_EQ(all.size(), 1u);
    // Only the number is fixed. Which two of the five boxes fill the buffer is left open.
    EXPECT_EQ(all[0].HitsCount, 2);
    EXPECT_EQ(all[0].RaycastHits.data(), buffer.data()) << "the requester's own buffer";
    EXPECT_TRUE(buffer[0].Collider);
    EXPECT_TRUE(buffer[1].Collider);
}

}  // namespace
