#pragma once

namespace Engine {
class Preferences;
}

namespace Quellbank {

// The stored level, "CurrentLevel", counts the levels reached from 1; 0 or
// absent means nothing was stored yet. It picks one of the three authored
// platform sets with a rule that repeats every six levels.
class Levels {
  public:
    Levels() = delete;

    static constexpr const char* CurrentLevelKey = "CurrentLevel";

    // The platform set, 1, 2 or 3, for the level stored in the current
    // runtime's preferences. On a first launch it stores 1 and saves at once.
    static int GetLevelNumber();
    static int GetLevelNumber(Engine::Preferences& preferences);
};

}  // namespace Quellbank
