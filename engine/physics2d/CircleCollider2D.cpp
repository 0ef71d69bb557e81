/*
 * Keeps a circle collider's radius valid and hands it, with the inherited offset, to the 2D world
 * as an unscaled shape; a new radius takes effect when that world next reads the shape.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"

namespace Engine {

void CircleCollider2D::SetRadius(float radius) {
    // Negating the comparison makes it reject NaN too.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        throw EngineError("the radius of the " + Describe() + " must be positive and finite, not " +
                          std::to_string(radius));
    }
    radius_ = radius;
}

Shape2D CircleCollider2D::LocalShape() const {
    Shape2D shape;
    shape.Form = Shape2D::Kind::Circle;
    shape.Center = Offset();
    shape.Radius = radius_;
    return shape;
}

void CircleCollider2D::DescribeFields(Fields<CircleCollider2D>& fields) {
    fields.Include<Collider2D>();
    fields.Field("radius", &CircleCollider2D::radius_).Optional().Range(1e-4f, 1e6f);
}

}  // namespace Engine
