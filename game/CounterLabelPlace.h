#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/CounterLabel.h"

namespace Quellbank {

// Marks where in the world a group's or the crowd's number belongs.
class CounterLabelPlace final : public Engine::Component {
  public:
    // Whose horizontal position the place follows.
    const Engine::Ref<Engine::Transform>& FollowTarget() const { return followTarget; }

    // The widget shown at this place; empty until the labels are made.
    Engine::Ref<CounterLabel> Counterlabel;

    static void DescribeFields(Engine::Fields<CounterLabelPlace>& fields) {
        fields.Field("followTarget", &CounterLabelPlace::followTarget);
    }

  private:
    Engine::Ref<Engine::Transform> followTarget;
};

}  // namespace Quellbank
