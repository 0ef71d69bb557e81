/*
 * Puts a component on a scene object that leads to its text widget, with the reference described
 * to the engine and read-only to callers.
 */
#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/Text.h"

namespace Quellbank {

// A floating number's widget.
class CounterLabel final : public Engine::Component {
  public:
    const Engine::Ref<Engine::Text>& TextLabel() const { return textLabel; }

    static void DescribeFields(Engine::Fields<CounterLabel>& fields) {
        fields.Field("textLabel", &CounterLabel::textLabel);
    }

  private:
    Engine::Ref<Engine::Text> textLabel;
};

}  // namespace Quellbank
