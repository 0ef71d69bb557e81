#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cstdint>

namespace Engine::Render {
namespace {

// The corners of MakeCornerQuad, in its order and winding.
constexpr glm::vec2 Offsets[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
constexpr std::uint32_t QuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

SpriteBatch::SpriteBatch()
    : vertexArray_(MakeVertexArray()), vertices_(MakeBuffer()), indices_(MakeBuffer()) {
    glBindVertexArray(vertexArray_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
    constexpr auto stride = static_cast<GLsizei>(sizeof(Corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Corner, Offset)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Corner, Centre)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, BufferOffset(offsetof(Corner, Color)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.Get());
    glBindVertexArray(0);
}

void SpriteBatch::Build(const std::vector<SpriteInstance>& sprites) {
    const std::size_t count = sprites.size();
    if (count == 0) {
        return;
    }
    corners_.resize(count * 4);
    Corner* out = corners_.data();
    for (const SpriteInstance& sprite : sprites) {
        for (const glm::vec2 offset : Offsets) {
            *out++ = {offset, sprite.Centre, sprite.Color};
        }
    }
    if (count > indexedSprites_) {
        const std::size_t grown = std::max(count, indexedSprites_ * 3 / 2);
        std::vector<std::uint32_t> all;
        all.reserve(grown * 6);
        for (std::size_t sprite = 0; sprite < grown; ++sprite) {
            for (const std::uint32_t index : QuadIndices) {
                all.push_back(static_cast<std::uint32_t>(sprite * 4) + index);
            }
        }
        // The element buffer belongs to the vertex array.
        glBindVertexArray(vertexArray_.Get());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(all.size() * sizeof(std::uint32_t)), all.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        indexedSprites_ = grown;
    }
    const std::size_t bytes = corners_.size() * sizeof(Corner);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
    if (bytes > vertexCapacity_) {
        vertexCapacity_ = bytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), corners_.data());
}

void SpriteBatch::Draw(std::size_t first, std::size_t count) const {
    if (count == 0) {
        return;
    }
    glBindVertexArray(vertexArray_.Get());
    glDrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(first * 4),
                        static_cast<GLuint>((first + count) * 4 - 1),
                        static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                        BufferOffset(first * 6 * sizeof(std::uint32_t)));
}

}  // namespace Engine::Render
