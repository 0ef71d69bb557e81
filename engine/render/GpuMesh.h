#pragma once

#include <cstddef>

#include "engine/render/GlObjects.h"
#include "engine/render/Instances.h"
#include "engine/render/MeshData.h"

namespace Engine::Render {

// A shape on the GPU: one vertex array with its vertices, indices and a
// buffer of per-instance data, so that any number of copies go in one call.
class GpuMesh {
  public:
    GpuMesh(const MeshData& mesh, InstanceLayout layout);

    // Replaces the instance data (bytes of the layout's instance type).
    void SetInstances(const void* data, std::size_t bytes);
    // Draws this many instances of the data last set; binds the mesh.
    void Draw(int instances) const;
    int IndexCount() const { return indexCount_; }

  private:
    GlVertexArray vertexArray_;
    GlBuffer vertices_;
    GlBuffer indices_;
    GlBuffer instances_;
    std::size_t instanceCapacity_ = 0;
    int indexCount_ = 0;
};

}  // namespace Engine::Render
