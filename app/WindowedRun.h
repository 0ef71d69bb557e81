#pragma once

#include <nlohmann/json.hpp>

#include "app/HeadlessRun.h"
#include "app/HostOptions.h"

namespace Quellbank::Host {

// The game in its window: the window's touches, mouse and keys, the real
// frame time held to the game's target frame rate, until the window is closed,
// Escape is pressed on the pause screen or the options' frames are run. P,
// Escape or the window losing its focus pause the game (see PauseState); the
// time paused never counts as game time.
//
// With --screenshot the same frames are drawn offscreen instead, on the
// headless clock with the seed, the input script and fresh preferences (unless
// --prefs names some), and frame N goes to the PNG file: the same options give
// the same picture. The report then also holds the picture's file, its size
// and the widgets drawn in that frame ("screenshot").
//
// Returns the report; throws HostError when no window can be opened (there is
// no display and no offscreen driver), the content cannot be loaded or the
// picture cannot be written.
nlohmann::json RunWindowed(const HostOptions& options, const HeadlessSetup& setup);

}  // namespace Quellbank::Host
