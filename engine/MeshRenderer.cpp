/*
 * Names the renderer's content fields, its mesh and its material; content may omit either.
 */
#include "engine/MeshRenderer.h"

#include "engine/Fields.h"

namespace Engine {

void MeshRenderer::DescribeFields(Fields<MeshRenderer>& fields) {
    fields.Field("mesh", &MeshRenderer::mesh_).Optional();
    fields.Field("material", &MeshRenderer::material_).Optional();
}

}  // namespace Engine
