#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"
#include "game/StairsTrophy.h"

namespace Quellbank {

// One step of a staircase, with the label that shows its multiplier.
class StairStep final : public Engine::Component {
  public:
    const Engine::Ref<Engine::Text>& MultiplierLabel() const { return multiplierLabel; }
    // The staircase's trophy, which hops onto this step when the tower reaches
    // it; none on a staircase without one.
    const Engine::Ref<StairsTrophy>& Trophy() const { return trophy; }

    // Given when the level is set up: 1.0 on the first step, 0.2 more on each next.
    float Multiplier = 0.0f;
    // Given with it: 1 for the first step, counting up the staircase.
    int Number = 0;

    static void DescribeFields(Engine::Fields<StairStep>& fields) {
        fields.Field("multiplierLabel", &StairStep::multiplierLabel);
        fields.Field("trophy", &StairStep::trophy).Optional();
    }

  private:
    Engine::Ref<Engine::Text> multiplierLabel;
    Engine::Ref<StairsTrophy> trophy;
};

}  // namespace Quellbank
