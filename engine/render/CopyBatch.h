#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/GlObjects.h"

namespace Engine::Render {

// Many copies of one small shape in a single plain indexed call: the copies'
// vertices are streamed in every frame, and the element buffer repeats one
// copy's indices, each copy's moved on by its share of vertices, for as many
// copies as have been asked for. The crowd's figures, their pictures and the
// sprites are drawn this way.
class CopyBatch {
  public:
    // Needs a current GL context. pattern holds one copy's indices into its
    // vertexCount vertices.
    CopyBatch(std::vector<std::uint32_t> pattern, std::size_t vertexCount);

    // Binds the vertex array and the vertex buffer while describe sets the
    // vertices' attributes, then gives the array its element buffer.
    template <class Describe>
    void Layout(Describe&& describe) {
        glBindVertexArray(vertexArray_.Get());
        glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
        describe();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Get());
        glBindVertexArray(0);
    }

    // Uploads bytes of vertices for that many copies.
    void Upload(const void* vertices, std::size_t bytes, std::size_t copies);
    // Draws count of the copies last uploaded from first on (binds the array).
    void Draw(std::size_t first, std::size_t count) const;

  private:
    std::vector<std::uint32_t> pattern_;
    std::size_t vertexCount_;
    GlVertexArray vertexArray_;
    GlBuffer vertices_;
    GlBuffer indices_;
    std::size_t vertexCapacity_ = 0;
    // Copies the element buffer holds indices for.
    std::size_t indexedCopies_ = 0;
};

}  // namespace Engine::Render
