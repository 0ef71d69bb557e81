#pragma once

#include "engine/physics2d/Collider2D.h"

namespace Engine {

// A circle of Radius around the collider's offset.
class CircleCollider2D final : public Collider2D {
  public:
    float Radius() const { return radius_; }
    // EngineError unless positive and finite.
    void SetRadius(float radius);

    Shape2D LocalShape() const override;

    static void DescribeFields(Fields<CircleCollider2D>& fields);

  private:
    float radius_ = 0.5f;
};

}  // namespace Engine
