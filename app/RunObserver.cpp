#include "app/RunObserver.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>
#include <utility>
#include <vector>

#include "app/Report.h"
#include "ecs/Filter.h"
#include "ecs/World.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/Components.h"
#include "game/CreateStairsPyramidSystem.h"
#include "game/Environment.h"
#include "game/GameplayRoot.h"
#include "game/StairStep.h"
#include "game/StairsGenerator.h"
#include "game/ViewScripts.h"

namespace Quellbank::Host {
namespace {

using AgentsFilter = Ecs::Filter<PlayerAgentComponent>;
using MoveRequestFilter = Ecs::Filter<MoveAgentsToStairsRequest>;

// A move that has ended leaves the agent exactly on its place; the margin is
// for rounding only.
constexpr float PlaceTolerance = 0.01f;
// The agent's position is read in the frame after its contact, so it may be a
// physics step's march inside the box.
constexpr float TouchTolerance = 0.05f;

std::vector<int> RowsOf(int agents) {
    std::vector<int> rows;
    // Without agents the game stacks no tower at all.
    if (agents <= 0) {
        return rows;
    }
    const CreateStairsPyramidSystem::Pyramid plan = CreateStairsPyramidSystem::BuildPyramid(agents);
    for (const auto& [width, count] :
         {std::pair{11, plan.X11}, std::pair{9, plan.X9}, std::pair{7, plan.X7},
          std::pair{5, plan.X5}, std::pair{3, plan.X3}, std::pair{1, plan.X1}}) {
        rows.insert(rows.end(), static_cast<std::size_t>(count), width);
    }
    return rows;
}

// The root of the platform set on show. The level rule cannot tell: the
// stored level has already gone up in the frame the tower is laid out.
Engine::Ref<Engine::Transform> ShownPlatform(const Environment& environment) {
    for (const Engine::Ref<Engine::Transform>& root :
         {environment.PlatformsLevel1(), environment.PlatformsLevel2(),
          environment.PlatformsLevel3()}) {
        if (root && root->Object().ActiveInHierarchy()) {
            return root;
        }
    }
    return {};
}

float DistanceTo(const WorldBox& box, glm::vec3 point) {
    return glm::distance(point, glm::clamp(point, box.Min, box.Max));
}

}  // namespace

void RunObserver::AfterFrame(std::uint64_t frames, const Engine::Runtime& runtime,
                             const Engine::RecordingPublisher& publisher) {
    if (firstGameOver_) {
        return;
    }
    ReadNotifications(frames, publisher);
    if (!searched_) {
        // The root comes with the scene file, so the first frame finds it or
        // nothing ever will.
        searched_ = true;
        if (runtime.HasScene()) {
            root_ = runtime.ActiveScene().FindObjectOfType<GameplayRoot>(true);
        }
        hadRoot_ = static_cast<bool>(root_);
    }
    if (!root_) {
        // Found once and gone: the scene was loaded again.
        firstGameOver_ = hadRoot_;
        return;
    }
    Ecs::World* world = root_->GetWorld();
    if (world == nullptr) {
        crowd_ = 0;
        return;
    }
    crowd_ = world->GetFilter<AgentsFilter>().GetEntitiesCount();
    largestCrowd_ = std::max(largestCrowd_, crowd_);
    // The request is made with the tower and stays while it marches, unlike
    // the finish line's event, which is gone before the frame ends, and the
    // game-over tag, which a loss raises too.
    if (!finale_ && !world->GetFilter<MoveRequestFilter>().IsEmpty()) {
        BeginFinale(*world);
    } else if (finale_) {
        FollowFinale();
    }
}

void RunObserver::ReadNotifications(std::uint64_t frames,
                                    const Engine::RecordingPublisher& publisher) {
    const std::vector<Engine::PublisherNotification>& sent = publisher.Notifications();
    for (; notificationsRead_ < sent.size(); ++notificationsRead_) {
        const Engine::PublisherNotification& notification = sent[notificationsRead_];
        if (notification.What == Engine::PublisherNotification::Kind::GameFinished &&
            !levelComplete_) {
            levelComplete_ = notification.LevelComplete;
            finishFrame_ = frames - 1;
        }
    }
}

void RunObserver::BeginFinale(Ecs::World& world) {
    Finale finale;
    AgentsFilter& agents = world.GetFilter<AgentsFilter>();
    finale.Agents = static_cast<int>(agents.GetEntitiesCount());
    finale.Rows = RowsOf(finale.Agents);

    const Engine::Ref<Environment>& environment = root_->Environment();
    if (environment && environment->AgentsContainer()) {
        finale.Container = environment->AgentsContainer()->GetTransform();
    }
    // The agents in filter order, row by row, as the game hands out places.
    std::size_t index = 0;
    float y = CreateStairsPyramidSystem::BottomRowHeight;
    for (const int width : finale.Rows) {
        float x = static_cast<float>(-((width - 1) / 2));
        for (int i = 0; i < width; ++i, ++index, x += 1.0f) {
            const Engine::Ref<PlayerAgent>& agent = agents.Get1(index).PlayerAgentReference;
            if (agent) {
                finale.InTower.push_back({agent, glm::vec3(x, y, 0.0f), false});
            }
        }
        y += CreateStairsPyramidSystem::RowSpacing;
    }
    finale.NotReached = finale.InTower.size();

    if (environment) {
        if (const Engine::Ref<Engine::Transform> platform = ShownPlatform(*environment)) {
            if (const Engine::Ref<StairsGenerator> generator =
                    platform->Object().GetComponentInChildren<StairsGenerator>()) {
                for (const Engine::Ref<StairStep>& step :
                     generator->Object().GetComponentsInChildren<StairStep>()) {
                    Step read{{}, step->Multiplier};
                    for (const Engine::Ref<Engine::Collider>& collider :
                         step->Object().GetComponents<Engine::Collider>()) {
                        if (collider->IsTrigger()) {
                            read.Triggers.push_back(BoundsOf(*collider));
                        }
                    }
                    finale.Steps.push_back(std::move(read));
                }
            }
        }
    }
    finale_ = std::move(finale);
    FollowFinale();
}

void RunObserver::FollowFinale() {
    Finale& finale = *finale_;
    const Engine::Transform* container = finale.Container.Get();
    if (container == nullptr) {
        return;
    }
    // Those that left first: their step was touched in this frame's physics,
    // before this frame's moves of the others.
    bool anyLeft = false;
    for (std::size_t i = 0; i < finale.InTower.size();) {
        const TowerPlace& place = finale.InTower[i];
        const PlayerAgent* agent = place.Agent.Get();
        if (agent != nullptr && agent->GetTransform().Parent() == container) {
            ++i;
            continue;
        }
        if (agent != nullptr) {
            anyLeft = true;
            StepTouched(*agent);
        } else if (!place.Reached) {
            // Gone without a step, it has no place to be waited for.
            --finale.NotReached;
        }
        finale.InTower[i] = std::move(finale.InTower.back());
        finale.InTower.pop_back();
    }
    if (finale.StackingDecided) {
        return;
    }
    if (anyLeft) {
        finale.StackedBeforeStairs = finale.NotReached == 0;
        finale.StackingDecided = true;
        return;
    }
    for (TowerPlace& place : finale.InTower) {
        if (!place.Reached && glm::distance(place.Agent->GetTransform().LocalPosition(),
                                            place.Target) <= PlaceTolerance) {
            place.Reached = true;
            --finale.NotReached;
        }
    }
    if (finale.NotReached == 0) {
        finale.StackedBeforeStairs = true;
        finale.StackingDecided = true;
    }
}

// The steps are boxes 2.5 high stacked on one another, each reaching from its
// own front edge to the back of the staircase: the band of heights the agent
// stands in names the step, and its body reaches a radius in front of it.
void RunObserver::StepTouched(const PlayerAgent& agent) {
    Finale& finale = *finale_;
    const glm::vec3 at = agent.GetTransform().Position();
    float reach = TouchTolerance;
    if (const Engine::Collider* collider = agent.Collider().Get()) {
        const WorldBox body = BoundsOf(*collider);
        reach += (body.Max.z - body.Min.z) * 0.5f;
    }
    int touched = 0;
    float nearest = std::numeric_limits<float>::infinity();
    int nearestStep = 0;
    for (std::size_t i = 0; i < finale.Steps.size() && touched == 0; ++i) {
        for (const WorldBox& box : finale.Steps[i].Triggers) {
            const bool inBand = box.Min.y <= at.y && at.y < box.Max.y;
            const bool inReach = box.Min.x - reach <= at.x && at.x <= box.Max.x + reach &&
                                 box.Min.z - reach <= at.z && at.z <= box.Max.z + reach;
            if (inBand && inReach) {
                touched = static_cast<int>(i) + 1;
                break;
            }
            // Should an agent stand where no band matches (a staircase built
            // otherwise), the step it is closest to is the one it touched.
            const float distance = DistanceTo(box, at);
            if (distance < nearest) {
                nearest = distance;
                nearestStep = static_cast<int>(i) + 1;
            }
        }
    }
    if (touched == 0) {
        touched = nearestStep;
    }
    if (touched > finale.HighestStep) {
        finale.HighestStep = touched;
        finale.Multiplier = finale.Steps[static_cast<std::size_t>(touched) - 1].Multiplier;
    }
}

nlohmann::json RunObserver::Keys() const {
    nlohmann::json finale = nullptr;
    if (finale_) {
        finale = {
            {"agents", finale_->Agents},
            {"rows", finale_->Rows},
            {"stackedBeforeStairs", finale_->StackedBeforeStairs},
            {"highestStep", finale_->HighestStep},
            {"multiplier", finale_->HighestStep > 0 ? nlohmann::json(Shortest(finale_->Multiplier))
                                                    : nlohmann::json(nullptr)}};
    }
    return {{"outcome", levelComplete_ ? nlohmann::json(*levelComplete_ ? "win" : "lose")
                                       : nlohmann::json(nullptr)},
            {"finishFrame", finishFrame_ ? nlohmann::json(*finishFrame_) : nlohmann::json(nullptr)},
            {"crowd", {{"current", crowd_}, {"largest", largestCrowd_}}},
            {"finale", finale}};
}

}  // namespace Quellbank::Host
