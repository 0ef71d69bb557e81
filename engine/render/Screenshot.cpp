/*
 * Copies the window's framebuffer into a picture in memory and moves pictures to and from PNG
 * files. Pictures hold four bytes per pixel, red, green, blue, alpha, with the top row first and
 * no padding between rows. Failures of the file functions are thrown as RenderError.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/render/RenderError.h"

namespace Engine::Render {

// Packs the pixel as 0xRRGGBBAA, so opaque red is 0xFF0000FF. Pixels must hold as many bytes as
// Size calls for, since only the coordinates are checked.
std::uint32_t Picture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Size.x || y >= Size.y) {
        throw std::out_of_range("pixel " + std::to_string(x) + ", " + std::to_string(y) +
                                " is outside the picture");
    }
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(Size.x) +
                           static_cast<std::size_t>(x)) *
                          4;
    // Widened before the shift: a byte would be promoted to a signed int, which a shift by 24 can
    // overflow.
    return (std::uint32_t{Pixels[i]} << 24) | (std::uint32_t{Pixels[i + 1]} << 16) |
           (std::uint32_t{Pixels[i + 2]} << 8) | std::uint32_t{Pixels[i + 3]};
}

// Needs a current GL context and a size that isn't negative. Framebuffer 0 stays bound for reading
// afterwards, and the pack alignment stays 1.
Picture ReadFrame(glm::ivec2 size) {
    Picture picture;
    picture.Size = size;
    const std::size_t row = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    picture.Pixels.resize(bottomUp.size());
    for (int y = 0; y < size.y; ++y) {
        // GL returns the bottom row first, so with three rows, row 0 is copied from row 2.
        std::memcpy(picture.Pixels.data() + static_cast<std::size_t>(y) * row,
                    bottomUp.data() + static_cast<std::size_t>(size.y - 1 - y) * row, row);
    }
    // The frame is shown opaque whatever the alpha the blending left behind.
    for (std::size_t i = 3; i < picture.Pixels.size(); i += 4) {
        picture.Pixels[i] = 255;
    }
    return picture;
}

void WritePng(const std::filesystem::path& path, const Picture& picture) {
    if (picture.Size.x <= 0 || picture.Size.y <= 0 ||
        picture.Pixels.size() != static_cast<std::size_t>(picture.Size.x) *
                                     static_cast<std::size_t>(picture.Size.y) * 4) {
        throw RenderError("an empty picture cannot be written to \"" + path.string() + "\"");
    }
    // Written beside the target and then renamed over it, so a failed write leaves an earlier
    // picture at that path intact.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    const int written = stbi_write_png(temporary.c_str(), picture.Size.x, picture.Size.y, 4,
                                       picture.Pixels.data(), picture.Size.x * 4);
    std::error_code error;
    if (written == 0) {
        std::filesystem::remove(temporary, error);
        throw RenderError("the picture \"" + path.string() + "\" could not be written");
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        // A separate code, because the removal would overwrite the rename's error before its
        // message is read.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw RenderError("the picture \"" + path.string() +
                          "\" could not be written: " + error.message());
    }
}

Picture ReadPng(const std::filesystem::path& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for four channels whatever the file holds; channels receives the file's own
    // count and isn't used.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        throw RenderError("\"" + path.string() + "\" is not a readable picture (" +
                          stbi_failure_reason() + ")");
    }
    Picture picture;
    picture.Size = {width, height};
    picture.Pixels.assign(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return picture;
}

}  // namespace Engine::Render
