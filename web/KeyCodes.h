#pragma once

#include <optional>
#include <string_view>

#include "engine/input/Key.h"

namespace Quellbank::Web {

// The game's key for a browser key event's `code` ("KeyA", "Digit1",
// "Numpad1", "ArrowLeft", "Enter"...), which names the key's place on the
// keyboard as the game's keys do; none for a key the game does not know.
std::optional<Engine::Key> KeyOfCode(std::string_view code);

}  // namespace Quellbank::Web
