#pragma once

#include "ecs/Entity.h"
#include "engine/core/Component.h"

namespace Quellbank {

// A scene script that can name the entity standing for its object in the
// gameplay world; the null handle until a system links the two.
class EcsViewObject : public Engine::Component {
  public:
    Ecs::Entity Entity{};

  protected:
    EcsViewObject() = default;
    // A copy is another object, which no entity stands for yet.
    EcsViewObject(const EcsViewObject& other) : Engine::Component(other) {}
};

}  // namespace Quellbank
