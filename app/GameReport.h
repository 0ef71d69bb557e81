#pragma once

#include <nlohmann/json.hpp>

#include "app/Report.h"

namespace Quellbank::Host {

// The report's view of the game, read from the scene as the run ends.

// 1, 2 or 3: the one platform set that is shown; null when the scene has no
// Environment or does not show exactly one.
nlohmann::json ActivePlatformSet(const RunRecord& run);

// The stored "CurrentLevel", 0 when none is stored.
nlohmann::json CurrentLevel(const RunRecord& run);

// For the "menu" and the "gameplay" world, how many entities carry each
// component type the world has used, by the type's name without its
// namespace; null for a world that does not exist (the gameplay world before
// start).
nlohmann::json EntityCounts(const RunRecord& run);
// The same, of the runtime's scene as it is now.
nlohmann::json EntityCounts(const Engine::Runtime& runtime);

}  // namespace Quellbank::Host
