/*
 * Turns the state of a run into small JSON values for its report. Platform set and entity counts
 * are read from the active scene, by finding a root object by type and asking it for its platforms
 * or its world; the level comes from the stored preferences. A missing scene, root or world
 * becomes JSON null, not an error.
 */
#include "app/GameReport.h"

#include <string>

#include "ecs/World.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Preferences.h"
#include "game/ApplicationRoot.h"
#include "game/Environment.h"
#include "game/GameplayRoot.h"
#include "game/Levels.h"

namespace Quellbank::Host {
namespace {

nlohmann::json CountsOf(const Ecs::World* world) {
    if (world == nullptr) {
        return nullptr;
    }
    nlohmann::json counts = nlohmann::json::object();
    for (const Ecs::PoolBase* pool : world->GetPools()) {
        const std::string& qualified = pool->GetTypeName();
        const auto colon = qualified.rfind("::");
        std::string name = colon == std::string::npos ? qualified : qualified.substr(colon + 2);
        // Two types of one name in different namespaces keep theirs apart.
        if (counts.contains(name)) {
            // Only the later type is renamed: A::Tag followed by B::Tag gives the keys "Tag" and
            // "B::Tag".
            name = qualified;
        }
        counts[name] = pool->GetCount();
    }
    return counts;
}

template <class Root>
const Ecs::World* WorldOf(const Engine::Runtime& runtime) {
    if (!runtime.HasScene()) {
        return nullptr;
    }
    const Engine::Ref<Root> root = runtime.ActiveScene().FindObjectOfType<Root>(true);
    return root ? root->GetWorld() : nullptr;
}

}  // namespace

nlohmann::json ActivePlatformSet(const RunRecord& run) {
    if (!run.Runtime.HasScene()) {
        return nullptr;
    }
    const Engine::Ref<Environment> environment =
        run.Runtime.ActiveScene().FindObjectOfType<Environment>(true);
    if (!environment) {
        return nullptr;
    }
    const Engine::Ref<Engine::Transform> roots[] = {environment->PlatformsLevel1(),
                                                    environment->PlatformsLevel2(),
                                                    environment->PlatformsLevel3()};
    nlohmann::json shown = nullptr;
    for (int set = 1; set <= 3; ++set) {
        const Engine::Transform* root = roots[set - 1].Get();
        if (root != nullptr && root->Object().ActiveInHierarchy()) {
            // A second shown set makes the answer null: with sets 1 and 3 shown, set 3 finds 1
            // already stored.
            if (!shown.is_null()) {
                return nullptr;
            }
            shown = set;
        }
    }
    return shown;
}

nlohmann::json CurrentLevel(const RunRecord& run) {
    return run.Preferences.GetInt(Levels::CurrentLevelKey, 0);
}

nlohmann::json EntityCounts(const RunRecord& run) {
    return EntityCounts(run.Runtime);
}

nlohmann::json EntityCounts(const Engine::Runtime& runtime) {
    // Braced pairs that start with a string make a JSON object, so both keys are present even when
    // a world's value is null.
    return {{"menu", CountsOf(WorldOf<ApplicationRoot>(runtime))},
            {"gameplay", CountsOf(WorldOf<GameplayRoot>(runtime))}};
}

}  // namespace Quellbank::Host
