#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/GlObjects.h"

namespace Engine::Render {

// A linked vertex and fragment shader pair with its uniforms looked up once.
// Throws RenderError, with the driver's log and the program's name, when a
// stage does not compile or the pair does not link.
class ShaderProgram {
  public:
    ShaderProgram(std::string_view name, std::string_view vertexSource,
                  std::string_view fragmentSource);

    void Use() const { glUseProgram(program_.Get()); }
    // -1 for a uniform the program does not have (the driver may drop unused ones).
    GLint Uniform(const std::string& name) const;

    void Set(const std::string& name, float value) const;
    void Set(const std::string& name, int value) const;
    void Set(const std::string& name, glm::vec2 value) const;
    void Set(const std::string& name, glm::vec3 value) const;
    void Set(const std::string& name, glm::vec4 value) const;
    void Set(const std::string& name, const glm::mat4& value) const;

  private:
    GlProgram program_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace Engine::Render
