#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Input.h"
#include "game/Components.h"
#include "game/Settings.h"
#include "game/ViewScripts.h"

namespace {

using GameTest::GameRun;

// A player who keeps one finger down and slides the rafts of the next river
// so that the one nearest the crowd's line comes under it, and keeps still
// while the crowd rides.
class Pilot final : public Engine::InputSource {
  public:
    explicit Pilot(GameRun& run) : run_(&run) {}

    void Poll(std::uint64_t, Engine::Input& input) override {
        run_->input.Poll(0, input);
        Ecs::World* world = run_->Gameplay().GetWorld();
        if (world == nullptr) {
            return;
        }
        if (!down_) {
            down_ = input.TouchDown(7, finger_);
            return;
        }
        finger_.x += Steering(*world);
        input.TouchMove(7, finger_);
    }

  private:
    float Steering(Ecs::World& world) {
        const Engine::Transform& crowd = run_->Environment().AgentsContainer()->GetTransform();
        const glm::vec3 at = crowd.Position();
        auto& landed = world.GetFilter<Ecs::Filter<Quellbank::AgentsLandedOnRaftComponent>>();
        const bool riding = !landed.IsEmpty() && !landed.Get1(0).RaftEntity.IsNull();
        // Rafts grouped by river, the river ahead of the crowd first.
        std::map<const Engine::Transform*, std::vector<const Engine::Transform*>> rivers;
        auto& rafts = world.GetFilter<Ecs::Filter<Quellbank::RaftComponent>>();
        for (const std::size_t i : rafts) {
            if (const Quellbank::Raft* raft = rafts.Get1(i).RaftReference.Get()) {
                rivers[raft->GetTransform().Parent()].push_back(&raft->GetTransform());
            }
        }
        float nextZ = std::numeric_limits<float>::max();
        const std::vector<const Engine::Transform*>* next = nullptr;
        for (const auto& [river, members] : rivers) {
            const float z = members.front()->Position().z;
            if (z + 4.0f > at.z && z < nextZ) {
                nextZ = z;
                next = &members;
            }
        }
        if (next == nullptr || riding) {
            return 0.0f;
        }
        float best = std::numeric_limits<float>::max();
        for (const Engine::Transform* raft : *next) {
            const float gap = at.x - raft->Position().x;
            if (std::abs(gap) < std::abs(best)) {
                best = gap;
            }
        }
        const Quellbank::Settings& settings = *run_->Gameplay().Settings();
        const float perPixel = settings.RaftsSpeed() * settings.TouchSensitive() * 0.1f;
        return std::clamp(best / perPixel, -40.0f, 40.0f);
    }

    GameRun* run_;
    bool down_ = false;
    glm::vec2 finger_{540.0f, 400.0f};
};

class SteeredRun : public testing::TestWithParam<int>, public GameRun {};

TEST_P(SteeredRun, APlayerWhoLinesUpTheRaftsWinsTheSet) {
    Pilot pilot(*this);
    runtime.SetInputSource(&pilot);
    Preferences().SetInt("CurrentLevel", GetParam());
    Load(GameTest::ShippedContent);
    Click(StartButton());
    for (int frame = 0; frame < 4000 && !publisher.HasGameFinished(); ++frame) {
        runtime.RunFrame();
    }
    ASSERT_TRUE(publisher.HasGameFinished());
    EXPECT_TRUE(publisher.Notifications().back().LevelComplete);
}

INSTANTIATE_TEST_SUITE_P(PlatformSets, SteeredRun, testing::Values(1, 2, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param);
                         });

}  // namespace
