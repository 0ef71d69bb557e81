#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// A physical key, by where it sits rather than by what it types: Digit1 is the
// 1 of the main row and Keypad1 the 1 of the numeric keypad, whatever the
// keyboard layout or Num Lock say.
enum class Key : std::uint8_t {
    Tab,
    Escape,
    Return,
    Space,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
};

inline constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Z) + 1;

// The key's name as scripts and logs spell it: "Tab", "Digit1", "Keypad1", "A".
std::string_view KeyName(Key key);
// The key of a name, ignoring case ("tab" is Tab); none for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace Engine
