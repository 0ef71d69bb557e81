#pragma once

#include "engine/core/Component.h"
#include "engine/files/ContentFile.h"
#include "engine/fx/Material.h"

namespace Engine {

// Draws a mesh file of the content at its object's transform, with a material
// of its own (see Material): copying the object, as spawning from a template
// does, gives the copy's renderer its own copy of the material.
class MeshRenderer final : public Component {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& other) = default;

    const ContentFile& Mesh() const { return mesh_; }
    void SetMesh(ContentFile mesh) { mesh_ = std::move(mesh); }
    Material& GetMaterial() { return material_; }
    const Material& GetMaterial() const { return material_; }

    static void DescribeFields(Fields<MeshRenderer>& fields);

  protected:
    void OnTeardown() override { material_.Retire(); }

  private:
    ContentFile mesh_;
    Material material_;
};

}  // namespace Engine
