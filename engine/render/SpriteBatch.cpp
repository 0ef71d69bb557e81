/*
 * Expands sprites into corner vertices on the CPU and passes them to a CopyBatch that draws them
 * as indexed quads. Build fills corners_ and uploads it; Draw then picks a range of sprites, not
 * of corners or indices, from that upload.
 */
#include "engine/render/SpriteBatch.h"

#include <cstdint>

namespace Engine::Render {
namespace {

// The corners of MakeCornerQuad, in its order and winding.
constexpr glm::vec2 Offsets[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};

}  // namespace

// The six indices make two triangles, 0-1-2 and 0-2-3, from a sprite's four corners, so Offsets
// has to keep its order around the square.
SpriteBatch::SpriteBatch() : copies_({0, 1, 2, 0, 2, 3}, 4) {
    copies_.Layout([] {
        constexpr auto stride = static_cast<GLsizei>(sizeof(Corner));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(Corner, Offset)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(Corner, Centre)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                              BufferOffset(offsetof(Corner, Color)));
    });
}

void SpriteBatch::Build(const std::vector<SpriteInstance>& sprites) {
    const std::size_t count = sprites.size();
    // An empty list returns before the upload, so corners_ and the batch keep their earlier
    // contents.
    if (count == 0) {
        return;
    }
    // Three sprites make 12 corners; sizing the vector first gives out exactly the room the loops
    // fill.
    corners_.resize(count * 4);
    Corner* out = corners_.data();
    for (const SpriteInstance& sprite : sprites) {
        for (const glm::vec2 offset : Offsets) {
            *out++ = {offset, sprite.Centre, sprite.Color};
        }
    }
    copies_.Upload(corners_.data(), corners_.size() * sizeof(Corner), count);
}

void SpriteBatch::Draw(std::size_t first, std::size_t count) const {
    copies_.Draw(first, count);
}

}  // namespace Engine::Render
