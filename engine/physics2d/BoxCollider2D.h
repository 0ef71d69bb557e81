#pragma once

#include <glm/vec2.hpp>

#include "engine/physics2d/Collider2D.h"

namespace Engine {

// A rectangle of Size around the collider's offset, turned with its object.
class BoxCollider2D final : public Collider2D {
  public:
    glm::vec2 Size() const { return size_; }
    // EngineError unless both sides are positive and finite.
    void SetSize(glm::vec2 size);

    Shape2D LocalShape() const override;

    static void DescribeFields(Fields<BoxCollider2D>& fields);

  private:
    glm::vec2 size_{1.0f};
};

}  // namespace Engine
