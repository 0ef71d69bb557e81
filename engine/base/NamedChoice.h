#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

// The words content uses for the values of an enumeration. Components keep
// such a setting as its word, so that content can name it and a load error can
// list the words that are allowed.
template <class E>
struct NamedChoice {
    E Value;
    std::string_view Name;
};

template <class E>
std::optional<E> ChoiceNamed(std::span<const NamedChoice<E>> choices, std::string_view name) {
    for (const auto& choice : choices) {
        if (choice.Name == name) {
            return choice.Value;
        }
    }
    return std::nullopt;
}

template <class E>
std::string_view NameOfChoice(std::span<const NamedChoice<E>> choices, E value) {
    for (const auto& choice : choices) {
        if (choice.Value == value) {
            return choice.Name;
        }
    }
    return {};
}

// What is wrong with name, or an empty string when it is one of the choices:
// for a Fields check.
template <class E>
std::string CheckChoice(std::span<const NamedChoice<E>> choices, std::string_view field,
                        std::string_view name) {
    if (ChoiceNamed(choices, name)) {
        return {};
    }
    std::string known;
    for (const auto& choice : choices) {
        known += (known.empty() ? "\"" : ", \"") + std::string(choice.Name) + "\"";
    }
    return "\"" + std::string(field) + "\" is \"" + std::string(name) + "\", expected one of " +
           known;
}

}  // namespace Engine
