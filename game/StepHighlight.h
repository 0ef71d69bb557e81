#pragma once

namespace Quellbank {

class StairStep;

// The step a tower has reached stands out from the others: its multiplier
// grows, the step glows and the staircase's trophy hops onto it; a step passed
// by goes back to how it was.
namespace StepHighlight {

void Light(StairStep& step);
void Dim(StairStep& step);

}  // namespace StepHighlight
}  // namespace Quellbank
