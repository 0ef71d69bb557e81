/*
 * Grows the shared index list when a frame asks for more copies than it covers, streams the
 * vertices and draws a run of copies out of them. Layout must have tied the element buffer to the
 * vertex array before Draw, and Upload must have brought the copies. Draw does not check its
 * range: first + count must stay within the copies uploaded.
 */
#include "engine/render/CopyBatch.h"

#include <algorithm>
#include <utility>

namespace Engine::Render {

CopyBatch::CopyBatch(std::vector<std::uint32_t> pattern, std::size_t vertexCount)
    : pattern_(std::move(pattern)),
      vertexCount_(vertexCount),
      vertexArray_(MakeVertexArray()),
      vertices_(MakeBuffer()),
      indices_(MakeBuffer()) {}

void CopyBatch::Upload(const void* vertices, std::size_t bytes, std::size_t copies) {
    if (copies > indexedCopies_) {
        // Half as many again, so that a growing crowd rebuilds them seldom.
        const std::size_t grown = std::max(copies, indexedCopies_ * 3 / 2);
        std::vector<std::uint32_t> all;
        all.reserve(grown * pattern_.size());
        for (std::size_t copy = 0; copy < grown; ++copy) {
            // With 4 vertices a copy, copy 2 has its indices moved on by 8.
            const auto offset = static_cast<std::uint32_t>(copy * vertexCount_);
            for (const std::uint32_t index : pattern_) {
                all.push_back(offset + index);
            }
        }
        // The element buffer belongs to the vertex array.
        glBindVertexArray(vertexArray_.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        indexedCopies_ = grown;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
    StreamArrayBuffer(vertexCapacity_, vertices, bytes);
}

void CopyBatch::Draw(std::size_t first, std::size_t count) const {
    // The last vertex worked out below would wrap round for an empty range at 0.
    if (count == 0) {
        return;
    }
    const std::size_t perCopy = pattern_.size();
    glBindVertexArray(vertexArray_.Get());
    // For first 2, count 3, 4 vertices and 6 indices a copy: vertices 8 to 19, 18 indices, from
    // byte 48.
    glDrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(first * vertexCount_),
                        static_cast<GLuint>((first + count) * vertexCount_ - 1),
                        static_cast<GLsizei>(count * perCopy), GL_UNSIGNED_INT,
                        BufferOffset(first * perCopy * sizeof(std::uint32_t)));
}

}  // namespace Engine::Render
