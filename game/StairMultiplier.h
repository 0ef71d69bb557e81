#pragma once

#include <string>

// The factors written on a staircase's steps: 1.0 on the first, 0.2 more on
// each next one, summed in single precision so that every step carries the
// value the game has always shown (the tenth holds 2.8000004).
namespace Quellbank::StairMultiplier {

inline constexpr float First = 1.0f;
inline constexpr float Step = 0.2f;

// The label of a step: "x" and the factor with one decimal ("x1.2"), a point
// as the separator whatever the machine's locale, and halves rounded away
// from zero.
std::string Label(float multiplier);

}  // namespace Quellbank::StairMultiplier
