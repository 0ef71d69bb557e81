/*
 * Builds one GL program from a vertex and a fragment source and keeps the locations of its active
 * uniforms by name, so a later write costs a map lookup and no query to the driver. The
 * constructor compiles both stages, links them and then lists the uniforms, throwing with the
 * driver's log at the first step that fails. The Set overloads write to whichever program is in
 * use, so Use has to be called before them.
 */
#include "engine/render/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/render/RenderError.h"

namespace Engine::Render {
namespace {

// Every shader is written in the common ground of GLSL 3.30 core and GLSL ES
// 3.00 (WebGL2); the version line, and for ES the default precisions, are
// added here so that the sources hold only what differs.
#ifdef QB_GLES
constexpr std::string_view Version =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
constexpr std::string_view Version = "#version 330 core\n";
#endif

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing null. With no log it is 0, and one zeroed character
    // still gives the return below a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(std::string_view name, GLenum stage, std::string_view source) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the two parts, which puts the version line first as GLSL demands; a source must not
    // bring its own. Lengths are passed because a string_view need not end in a null.
    const char* parts[] = {Version.data(), source.data()};
    const GLint lengths[] = {static_cast<GLint>(Version.size()), static_cast<GLint>(source.size())};
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log belongs to the shader, so it is copied out before the shader is deleted.
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw RenderError("the " + std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          " shader of \"" + std::string(name) + "\" does not compile: " + log);
    }
    return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(std::string_view name, std::string_view vertexSource,
                             std::string_view fragmentSource) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = 0;
    try {
        fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The vertex shader is a bare handle without an owner and has to be released by hand on
        // this path.
        glDeleteShader(vertex);
        throw;
    }
    program_ = GlProgram(glCreateProgram());
    glAttachShader(program_.Get(), vertex);
    glAttachShader(program_.Get(), fragment);
    glLinkProgram(program_.Get());
    // GL only marks an attached shader for deletion and frees it with the program. Doing this
    // before the status check covers the failing path too.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        throw RenderError("the shaders of \"" + std::string(name) +
                          "\" do not link: " + InfoLog(program_.Get(), true));
    }
    GLint count = 0;
    glGetProgramiv(program_.Get(), GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char uniform[128];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_.Get(), static_cast<GLuint>(i), sizeof uniform, &length, &size,
                           &type, uniform);
        // GL reports an array under its first element, so an array called a is stored as "a[0]".
        std::string key(uniform, static_cast<std::size_t>(length));
        uniforms_[key] = glGetUniformLocation(program_.Get(), key.c_str());
    }
}

GLint ShaderProgram::Uniform(const std::string& name) const {
    const auto it = uniforms_.find(name);
    return it == uniforms_.end() ? -1 : it->second;
}

// GL silently ignores a write to location -1, so setting a uniform the driver dropped does
// nothing.
void ShaderProgram::Set(const std::string& name, float value) const {
    glUniform1f(Uniform(name), value);
}
void ShaderProgram::Set(const std::string& name, int value) const {
    glUniform1i(Uniform(name), value);
}
void ShaderProgram::Set(const std::string& name, glm::vec2 value) const {
    glUniform2fv(Uniform(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const std::string& name, glm::vec3 value) const {
    glUniform3fv(Uniform(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const std::string& name, glm::vec4 value) const {
    glUniform4fv(Uniform(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const std::string& name, const glm::mat4& value) const {
    // No transpose: glm stores matrices column by column, as GL reads them.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace Engine::Render
