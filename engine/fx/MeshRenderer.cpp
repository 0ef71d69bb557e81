/*
 * Describes the renderer's content fields, both optional, so content may leave out mesh and
 * material.
 */
#include "engine/fx/MeshRenderer.h"

#include "engine/core/Fields.h"

namespace Engine {

void MeshRenderer::DescribeFields(Fields<MeshRenderer>& fields) {
    fields.Field("mesh", &MeshRenderer::mesh_).Optional();
    fields.Field("material", &MeshRenderer::material_).Optional();
}

}  // namespace Engine
