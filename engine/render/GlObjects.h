#pragma once

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Engine::Render {

// One GL object name, deleted with its owner. Needs the GL context it was made
// in to be current when it goes; the renderer goes before its window.
template <void (*Delete)(GLuint)>
class GlName {
  public:
    GlName() = default;
    explicit GlName(GLuint name) : name_(name) {}
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { Reset(); }

    GLuint Get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }
    void Reset() {
        if (name_ != 0) {
            Delete(name_);
            name_ = 0;
        }
    }

  private:
    GLuint name_ = 0;
};

namespace Detail {
inline void DeleteBuffer(GLuint name) {
    glDeleteBuffers(1, &name);
}
inline void DeleteVertexArray(GLuint name) {
    glDeleteVertexArrays(1, &name);
}
inline void DeleteTexture(GLuint name) {
    glDeleteTextures(1, &name);
}
inline void DeleteProgram(GLuint name) {
    glDeleteProgram(name);
}
}  // namespace Detail

using GlBuffer = GlName<Detail::DeleteBuffer>;
using GlVertexArray = GlName<Detail::DeleteVertexArray>;
using GlTexture = GlName<Detail::DeleteTexture>;
using GlProgram = GlName<Detail::DeleteProgram>;

inline GlBuffer MakeBuffer() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return GlBuffer(name);
}
inline GlVertexArray MakeVertexArray() {
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    return GlVertexArray(name);
}
inline GlTexture MakeTexture() {
    GLuint name = 0;
    glGenTextures(1, &name);
    return GlTexture(name);
}

// Writes bytes into the array buffer that is bound, from its start, first
// giving it half as much room again when it has too little; capacity is the
// room it has, kept by the caller.
inline void StreamArrayBuffer(std::size_t& capacity, const void* data, std::size_t bytes) {
    if (bytes > capacity) {
        capacity = bytes * 3 / 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// A byte offset into the bound buffer, in the pointer form GL's attribute calls take.
inline void* BufferOffset(std::size_t bytes) {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bytes));
}

}  // namespace Engine::Render
