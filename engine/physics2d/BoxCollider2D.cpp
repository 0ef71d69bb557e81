/*
 * Holds the size of a 2D box collider, applies one size rule to both code and described fields,
 * and hands the box out as a Shape2D.
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>
#include <string>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"

namespace Engine {
namespace {

// NaN fails the comparisons, but infinity passes them and needs the finite test.
bool Usable(glm::vec2 size) {
    return size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y);
}

}  // namespace

void BoxCollider2D::SetSize(glm::vec2 size) {
    if (!Usable(size)) {
        throw EngineError("the size of the " + Describe() + " must be positive and finite, not " +
                          std::to_string(size.x) + " by " + std::to_string(size.y));
    }
    size_ = size;
}

Shape2D BoxCollider2D::LocalShape() const {
    Shape2D shape;
    shape.Form = Shape2D::Kind::Box;
    shape.Center = Offset();
    shape.Size = size_;
    return shape;
}

void BoxCollider2D::DescribeFields(Fields<BoxCollider2D>& fields) {
    fields.Include<Collider2D>();
    fields.Field("size", &BoxCollider2D::size_).Optional();
    // The field is bound to size_ directly and so bypasses SetSize, which is why the rule is
    // applied again here.
    fields.Check([](const BoxCollider2D& box) {
        return Usable(box.size_) ? std::string() : "size must be positive on both sides";
    });
}

}  // namespace Engine
