/*
 * Measures the game's two system groups across a run in which scenes, and the groups with them,
 * may come and go. A hook calls Read in every frame; Follow finds the root that owns a group, and
 * Update adds what the group's running totals gained since the last look to sums that outlive it.
 * Report lays those sums out as JSON next to the runtime's own frame timings.
 */
#include "app/RunTimings.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FrameTimings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/ApplicationRoot.h"
#include "game/GameplayRoot.h"

namespace Quellbank::Host {
namespace {

// Adds what now has over seen (the runs since the last look) to total.
void AddSince(Ecs::Timing& total, const Ecs::Timing& seen, const Ecs::Timing& now) {
    // Without a new run there is nothing to add, and Last keeps its value.
    if (now.Count <= seen.Count) {
        return;
    }
    // Seen at 3 runs and 6 ms, now at 5 runs and 11 ms: total grows by 2 runs and 5 ms.
    total.Count += now.Count - seen.Count;
    total.Total += now.Total - seen.Total;
    // A peak cannot be subtracted like a sum, but taking the larger one does no harm when the same
    // peak is read again.
    total.Worst = std::max(total.Worst, now.Worst);
    total.Last = now.Last;
}

std::chrono::nanoseconds RunSince(const Ecs::Timing& seen, const Ecs::Timing& now) {
    return now.Count > seen.Count ? now.Total - seen.Total : std::chrono::nanoseconds(0);
}

// Milliseconds to the microsecond: the clock's noise is coarser than that.
double Milliseconds(std::chrono::nanoseconds time) {
    // 1234567 ns becomes 1234.567, rounds to 1235 and comes out as 1.235 ms.
    return std::round(static_cast<double>(time.count()) / 1e3) / 1e3;
}

template <class Measured>
nlohmann::json TimeOf(const Measured& timing) {
    // Null tells "did not run" from "took 0 ms", and keeps the mean from dividing by zero.
    if (timing.Count == 0) {
        return nullptr;
    }
    return {{"count", timing.Count},
            {"meanMs", Milliseconds(timing.Total / static_cast<std::int64_t>(timing.Count))},
            {"worstMs", Milliseconds(timing.Worst)}};
}

// Null means that no such group existed; a group that existed but did not run gives an object
// whose times are null.
nlohmann::json GroupReport(const RunTimings::Group& group) {
    if (!group.Seen) {
        return nullptr;
    }
    nlohmann::json systems = nlohmann::json::array();
    for (const RunTimings::Step& step : group.Steps) {
        systems.push_back(
            {{"name", step.Name}, {"init", TimeOf(step.Init)}, {"run", TimeOf(step.Run)}});
    }
    return {{"init", TimeOf(group.Init)}, {"run", TimeOf(group.Run)}, {"systems", systems}};
}

}  // namespace

// The callback holds this and runtime, so the object must stay where it is and runtime must
// outlive the hook. hook_ is the last member and so is destroyed before the totals the callback
// writes to.
RunTimings::RunTimings(Engine::Runtime& runtime)
    : hook_(runtime.Hooks().Add(Engine::FramePoint::AfterRoutines,
                                [this, &runtime](double) { Read(runtime); })) {}

void RunTimings::Read(const Engine::Runtime& runtime) {
    Follow<ApplicationRoot>(menu_, runtime);
    Follow<GameplayRoot>(gameplay_, runtime);
}

template <class Root>
void RunTimings::Follow(Followed& followed, const Engine::Runtime& runtime) {
    if (!followed.Root && runtime.HasScene()) {
        // A root comes with its scene file: one search per scene, again only
        // once the root found has gone with its scene.
        const Engine::Scene* scene = &runtime.ActiveScene();
        // A scene without this root is remembered by its address, which spares a search in every
        // frame. After a hit the address is cleared, so a later scene at the same address is
        // searched again.
        if (scene != followed.SearchedScene) {
            followed.Root = scene->FindObjectOfType<Root>(true);
            followed.SearchedScene = followed.Root ? nullptr : scene;
            // Its group may sit where the last scene's freed one did.
            followed.Live = nullptr;
            followed.RowOf.clear();
            followed.StepsSeen.clear();
        }
    }
    // Update is called without a group too, because it has to reset the last frame's times.
    const Engine::Ref<Root> root = followed.Root.template As<Root>();
    Update(followed, root ? root->GetSystems() : nullptr);
}

void RunTimings::Update(Followed& followed, const Ecs::Systems* group) {
    Group& total = followed.Total;
    if (group != followed.Live ||
        (group != nullptr && group->StepCount() != followed.RowOf.size())) {
        // Another group (or one that let go of its steps): nothing of it seen yet.
        followed.Live = group;
        // Starting from zero counts whatever the new group ran before this first look.
        followed.LiveSeen = {};
        followed.StepsSeen.assign(group != nullptr ? group->StepCount() : 0, {});
        followed.RowOf.clear();
        for (std::size_t i = 0; i < followed.StepsSeen.size(); ++i) {
            const std::string& name = group->StepName(i);
            // Its own place first, then the same name anywhere, then a new row;
            // a name that comes twice in one group keeps two rows.
            std::size_t row = i;
            // With rows A, B, C and a new group A, C, D, A keeps row 0, C is found in row 2, and D
            // gets the new row 3.
            if (row >= total.Steps.size() || total.Steps[row].Name != name) {
                row = total.Steps.size();
                for (std::size_t j = 0; j < total.Steps.size(); ++j) {
                    // Rows this group has already taken are passed over: in a first group A, A the
                    // second A finds row 0 in use and gets row 1.
                    if (total.Steps[j].Name == name &&
                        std::find(followed.RowOf.begin(), followed.RowOf.end(), j) ==
                            followed.RowOf.end()) {
                        row = j;
                        break;
                    }
                }
            }
            if (row == total.Steps.size()) {
                Step added;
                added.Name = name;
                total.Steps.push_back(std::move(added));
            }
            followed.RowOf.push_back(row);
        }
    }
    // Done for all rows, so that steps the live group lacks do not keep showing an old frame's
    // time.
    for (Step& step : total.Steps) {
        step.LastFrame = std::chrono::nanoseconds(0);
    }
    total.LastFrame = std::chrono::nanoseconds(0);
    if (group == nullptr) {
        return;
    }
    total.Seen = true;
    // i counts the live group's steps; RowOf leads from there to the row in Total, whose order may
    // differ.
    for (std::size_t i = 0; i < followed.RowOf.size(); ++i) {
        Step& step = total.Steps[followed.RowOf[i]];
        Ecs::PhaseTimings& seen = followed.StepsSeen[i];
        const Ecs::PhaseTimings& now = group->StepTimings(i);
        AddSince(step.Init, seen.Init, now.Init);
        AddSince(step.Run, seen.Run, now.Run);
        step.LastFrame = RunSince(seen.Run, now.Run);
        // Moved on last, as the three lines above need the earlier reading.
        seen = now;
    }
    const Ecs::PhaseTimings& now = group->Timings();
    AddSince(total.Init, followed.LiveSeen.Init, now.Init);
    AddSince(total.Run, followed.LiveSeen.Run, now.Run);
    total.LastFrame = RunSince(followed.LiveSeen.Run, now.Run);
    followed.LiveSeen = now;
}

nlohmann::json RunTimings::Report(const Engine::Runtime& runtime) const {
    const Engine::FrameTimings& frames = runtime.Timings();
    nlohmann::json phases = nlohmann::json::object();
    for (int i = 0; i < Engine::FramePhaseCount; ++i) {
        const auto phase = static_cast<Engine::FramePhase>(i);
        phases[std::string(Engine::FramePhaseName(phase))] = TimeOf(frames.Of(phase));
    }
    return {{"frame", TimeOf(frames.Frame())},
            {"physicsStep", TimeOf(frames.PhysicsStep())},
            {"phases", phases},
            {"groups",
             {{"menu", GroupReport(menu_.Total)}, {"gameplay", GroupReport(gameplay_.Total)}}}};
}

}  // namespace Quellbank::Host
