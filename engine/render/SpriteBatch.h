#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/CopyBatch.h"
#include "engine/render/Instances.h"

namespace Engine::Render {

// Blob shadows or particles, four corners each, in one plain indexed call.
// The sprite shaders read a corner (location 2), the sprite's centre and
// radius (3) and its colour (4); here every corner carries its sprite's
// values, so the same shaders draw them without instancing, which a software
// GL pays for once per instance.
class SpriteBatch {
  public:
    // Needs a current GL context.
    SpriteBatch();

    // Writes and uploads the corners of every sprite, in order.
    void Build(const std::vector<SpriteInstance>& sprites);
    // Draws count of the sprites last built from first on (binds the batch).
    void Draw(std::size_t first, std::size_t count) const;

  private:
    struct Corner {
        glm::vec2 Offset{0.0f};
        glm::vec4 Centre{0.0f};
        glm::vec4 Color{1.0f};
    };
    std::vector<Corner> corners_;
    CopyBatch copies_;
};

}  // namespace Engine::Render
