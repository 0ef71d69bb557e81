/*
 * Ties a scene component to the text it shows: DescribeFields exposes the reference as
 * "textLabel", and the const getter lets callers reach it but not replace it.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/Ref.h"
#include "engine/Text.h"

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
