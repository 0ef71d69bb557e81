#pragma once

namespace Quellbank {

class StairStep;

// The step a tower has reached stands out from the others: its multiplier
// grows and the step glows; a step passed by goes back to how it was.
namespace StepHighlight {

void Light(StairStep& step);
void Dim(StairStep& step);

}  // namespace StepHighlight
}  // namespace Quellbank
