#include "web/KeyCodes.h"

#include <string>

namespace Quellbank::Web {

std::optional<Engine::Key> KeyOfCode(std::string_view code) {
    using Engine::Key;
    if (code == "Enter" || code == "NumpadEnter") {
        return Key::Return;
    }
    if (code.starts_with("Arrow")) {
        code.remove_prefix(5);
    } else if (code.starts_with("Numpad") && code.size() == 7) {
        return Engine::KeyFromName("Keypad" + std::string(code.substr(6)));
    } else if (code.starts_with("Key") && code.size() == 4) {
        code.remove_prefix(3);
    } else if (code.size() < 3) {
        // Single letters and short names are the game's spellings, not the
        // browser's: "A" or "Up" arrive as "KeyA" and "ArrowUp".
        return std::nullopt;
    }
    const std::optional<Key> key = Engine::KeyFromName(code);
    // KeyFromName ignores case; the browser's codes never differ in it.
    if (!key || Engine::KeyName(*key) != code) {
        return std::nullopt;
    }
    return key;
}

}  // namespace Quellbank::Web
