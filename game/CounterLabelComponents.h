#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Transform.h"

namespace Quellbank {

class CounterLabel;
class CounterLabelPlace;

// A floating number: the widget, the place in the world it belongs to, and
// what that place follows. The entity goes once the place is gone.
struct CounterLabelComponent {
    Engine::Ref<Quellbank::CounterLabel> CounterLabel;
    Engine::Ref<Quellbank::CounterLabelPlace> CounterLabelPlace;
    Engine::Ref<Engine::Transform> FollowTarget;
};

// The label that shows the crowd's size.
struct PlayerCounterLabelTag {};

}  // namespace Quellbank
