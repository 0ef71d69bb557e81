/*
 * Maps Key values to their spelled names and back through one table indexed by the enumeration's
 * value. KeyName indexes it directly, while KeyFromName scans from the front and casts the
 * matching index back to a Key, so both directions share one spelling.
 */
#include "engine/input/Key.h"

#include <array>

namespace Engine {
namespace {

// In the order of the enumeration, so a key's name is found by its value.
constexpr std::array<std::string_view, KeyCount> Names = {
    "Tab",     "Escape",  "Return",  "Space",   "Backspace", "Left",    "Right",   "Up",
    "Down",    "Digit0",  "Digit1",  "Digit2",  "Digit3",    "Digit4",  "Digit5",  "Digit6",
    "Digit7",  "Digit8",  "Digit9",  "Keypad0", "Keypad1",   "Keypad2", "Keypad3", "Keypad4",
    "Keypad5", "Keypad6", "Keypad7", "Keypad8", "Keypad9",   "A",       "B",       "C",
    "D",       "E",       "F",       "G",       "H",         "I",       "J",       "K",
    "L",       "M",       "N",       "O",       "P",         "Q",       "R",       "S",
    "T",       "U",       "V",       "W",       "X",         "Y",       "Z",
};

// Folds only ASCII A to Z and does not consult the C locale, so a name matches alike under any
// locale.
constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A value beyond the table, which a cast from an integer can produce, gives "?" instead of an
// out-of-bounds read.
std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    return index < Names.size() ? Names[index] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (SameIgnoringCase(Names[i], name)) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

}  // namespace Engine
