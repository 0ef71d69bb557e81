/*
 * Stores the shape as its content word, not as the enum, and translates through MeshShapeNames on
 * each call to Shape or SetShape.
 */
#include "engine/fx/MeshFilter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

// A word that is not in the table comes out as Box, which is also the initial shape.
MeshShape MeshFilter::Shape() const {
    // Content is checked on load and SetShape writes only known words.
    return ChoiceNamed<MeshShape>(MeshShapeNames, shape_).value_or(MeshShape::Box);
}

void MeshFilter::SetShape(MeshShape shape) {
    shape_ = std::string(NameOfChoice<MeshShape>(MeshShapeNames, shape));
}

void MeshFilter::RegisterTypes(TypeRegistry& types) {
    types.RegisterComponent<MeshFilter>("Engine.MeshFilter");
}

void MeshFilter::DescribeFields(Fields<MeshFilter>& fields) {
    fields.Field("shape", &MeshFilter::shape_);
    fields.Check([](const MeshFilter& filter) {
        return CheckChoice<MeshShape>(MeshShapeNames, "shape", filter.shape_);
    });
}

}  // namespace Engine
