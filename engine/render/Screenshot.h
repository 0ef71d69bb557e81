#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <vector>

namespace Engine::Render {

// An RGBA picture, top row first.
struct Picture {
    glm::ivec2 Size{0};
    std::vector<std::uint8_t> Pixels;

    // The colour at x from the left and y from the top; throws
    // std::out_of_range outside the picture.
    std::uint32_t At(int x, int y) const;
};

// What the current GL context's default framebuffer shows (read before the
// frame is presented).
Picture ReadFrame(glm::ivec2 size);

// Writes picture as a PNG file: to a temporary file beside it, renamed over
// path once complete, so a reader never sees half a picture. Throws
// RenderError, leaving nothing behind, when it cannot be written.
void WritePng(const std::filesystem::path& path, const Picture& picture);
// Throws RenderError for a file that is not a readable picture.
Picture ReadPng(const std::filesystem::path& path);

}  // namespace Engine::Render
