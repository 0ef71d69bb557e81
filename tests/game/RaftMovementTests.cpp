/*
 * Checks how rafts slide with the steering, wrap at the lane ends, swing with game time and stop
 * when the game is over. The fixture adds one input entity, then runs the initializing system, the
 * moving system and a probe in that order, so the probe records heights after the frame's move.
 * Tests set the steering, run frames and read the raft components back. XOffsetPerFrame matters as
 * much as the position, since it is what carries a crowd riding a raft.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CrowdSupport.h"
#include "game/InitializeRaftsSystem.h"
#include "game/MoveRaftsSystem.h"

namespace {

using Pellorin::WorldExtensions::NewEntityWith;
using Quellbank::RaftComponent;

struct Height {
    float GameTime;
    std::vector<float> Heights;
};

// The rafts of the crowd fixture (world height 2, local x 39.5, -39.5, 40 and
// 0) with their entities, slid by a steering value the test sets.
class RaftMovement : public CrowdTest::CrowdTestBase {
  protected:
    void Start(float amplitude = 0.5f) {
        LoadCrowd([=](nlohmann::json& fields) {
            fields["raftsSpeed"] = 0.5;
            fields["raftSwingingAmplitude"] = amplitude;
            fields["raftSwingingFrequency"] = 2.0;
        });
        // Steer writes to entity 0 of this filter, so the entity has to exist before a test
        // steers.
        NewEntityWith<Quellbank::InputComponent>(world);
        systems.Add<Quellbank::InitializeRaftsSystem>()
            .Add<Quellbank::MoveRaftsSystem>()
            .Add<CrowdTest::Probe>([this](Ecs::World&) {
                Height seen{static_cast<float>(runtime.GetTime().GameTime()), {}};
                for (const RaftComponent& raft : Rafts()) {
                    // A raft's entity can outlive its scene object, so a raft that is gone is left
                    // out of the sample.
                    if (const Quellbank::Raft* view = raft.RaftReference.Get()) {
                        seen.Heights.push_back(view->GetTransform().Position().y);
                    }
                }
                heights.push_back(seen);
            });
        StartSystems();
        ASSERT_EQ(Count<RaftComponent>(), 4u);
    }

    void Steer(float value) { FilterOf<Quellbank::InputComponent>().Get1(0).XAxisDelta = value; }
    // Returns copies of the components, so offsets must be fetched again after each frame. The
    // references inside still lead to the live rafts.
    std::vector<RaftComponent> Rafts() {
        std::vector<RaftComponent> rafts;
        auto& filter = FilterOf<RaftComponent>();
        for (const std::size_t i : filter) {
            rafts.push_back(filter.Get1(i));
        }
        return rafts;
    }
    Engine::Transform& RaftD() { return Rafts()[3].RaftReference->GetTransform(); }

    std::vector<Height> heights;
};

struct SlideCase {
    float From;
    // Half the shift: RaftsSpeed is 0.5.
    float Steering;
    float To;
    float Offset;
};

TEST_F(RaftMovement, RaftsSlideByTheSteeringAndWrapPastTheLaneEnds) {
    Start();
    // Only passing 40 wraps; landing on it does not. From 39.5, steering 2 shifts by 1, and 40.5
    // comes out as -39.5. The offset is the whole jump, -39.5 - 39.5 = -79, not the shift of 1.
    const SlideCase cases[] = {
        {0.0f, 0.0f, 0.0f, 0.0f},      {10.0f, 0.5f, 10.25f, 0.25f},  {39.5f, 2.0f, -39.5f, -79.0f},
        {-39.5f, -2.0f, 39.5f, 79.0f}, {40.0f, 0.0f, 40.0f, 0.0f},    {-40.0f, 0.0f, -40.0f, 0.0f},
        {39.5f, 1.0f, 40.0f, 0.5f},    {-39.0f, -3.0f, 39.5f, 78.5f},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " steered " + std::to_string(c.Steering));
        // The height given here does not last, because the swing sets it every frame, so only x
        // and z are checked.
        RaftD().SetLocalPosition({c.From, 1.0f, 12.0f});
        // Raft 0 is not put back between cases. It drifts on from 39.5 and may wrap in any of
        // them, so it is measured before and after the frame.
        const float othersFrom = Rafts()[0].RaftReference->GetTransform().LocalPosition().x;
        Steer(c.Steering);
        runtime.RunFrame();
        EXPECT_FLOAT_EQ(RaftD().LocalPosition().x, c.To);
        EXPECT_FLOAT_EQ(RaftD().LocalPosition().z, 12.0f);
        EXPECT_FLOAT_EQ(Rafts()[3].XOffsetPerFrame, c.Offset);
        // Every raft takes the same shift, the wrap aside.
        const float othersTo = Rafts()[0].RaftReference->GetTransform().LocalPosition().x;
        EXPECT_FLOAT_EQ(othersTo - othersFrom, Rafts()[0].XOffsetPerFrame);
        // A plain shift here is at most 1.5 and a wrap jumps by about 79, so 40 separates the two.
        if (std::abs(Rafts()[0].XOffsetPerFrame) < 40.0f) {
            EXPECT_FLOAT_EQ(Rafts()[0].XOffsetPerFrame, c.Steering * 0.5f);
        }
    }
}

class RaftSwing : public RaftMovement, public testing::WithParamInterface<float> {};

// The height is set outright: the rafts were authored at world height 2.
TEST_P(RaftSwing, AllRaftsSitAtOneSineHeightOfGameTime) {
    const float amplitude = GetParam();
    Start(amplitude);
    Frames(20);
    ASSERT_EQ(heights.size(), 20u);
    for (std::size_t frame = 0; frame < heights.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const float t = heights[frame].GameTime;
        EXPECT_NEAR(t, static_cast<float>(frame) / 60.0f, 1e-5f);
        for (const float height : heights[frame].Heights) {
            // At frame 10, t is about 0.167, and amplitude 0.5 gives 0.5 * sin(0.333), about
            // 0.164.
            EXPECT_NEAR(height, amplitude * std::sin(2.0f * t), 1e-5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Amplitudes, RaftSwing, testing::Values(0.5f, 0.0f),
                         [](const testing::TestParamInfo<float>& info) {
                             return info.param == 0.0f ? "Still" : "Swinging";
                         });

TEST_F(RaftMovement, ARaftThatIsGoneShiftsNoMore) {
    Start();
    Steer(1.0f);
    runtime.RunFrame();
    ASSERT_FLOAT_EQ(Rafts()[3].XOffsetPerFrame, 0.5f);
    // The object goes but the entity stays, so index 3 still names this raft. Its offset must drop
    // to 0 instead of keeping the last 0.5.
    Scene().DestroyImmediate(RaftD().Object());
    runtime.RunFrame();
    EXPECT_FLOAT_EQ(Rafts()[3].XOffsetPerFrame, 0.0f) << "a crowd riding it is not carried";
    // Raft 1 starts at -39.5 and moves inwards. Raft 0 would pass 40 in this second frame and
    // report a wrap instead.
    EXPECT_FLOAT_EQ(Rafts()[1].XOffsetPerFrame, 0.5f) << "the others slide on";
}

TEST_F(RaftMovement, RaftsFreezeOnceTheGameIsOver) {
    Start();
    Steer(1.0f);
    // The rafts that start at 40 and 39.5 wrap in the first and second frame, so by the fifth all
    // offsets are back at 0.5.
    Frames(5);
    std::vector<glm::vec3> at;
    for (const RaftComponent& raft : Rafts()) {
        at.push_back(raft.RaftReference->GetTransform().Position());
        EXPECT_FLOAT_EQ(raft.XOffsetPerFrame, 0.5f);
    }
    NewEntityWith<Quellbank::GameOverTag>(world);
    // Steering 4 would give an offset of 2 if the rafts still moved. After the game is over the
    // last offset is kept, not cleared, and the height stops swinging too.
    Steer(4.0f);
    Frames(10);
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(Rafts()[i].RaftReference->GetTransform().Position(), at[i]) << "raft " << i;
        EXPECT_FLOAT_EQ(Rafts()[i].XOffsetPerFrame, 0.5f);
    }
}

}  // namespace
