#pragma once
// A linked GLSL program and its uniform locations.

#include <string>

#include <glm/glm.hpp>

#include "render/gl_api.h"

namespace hex {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with the compiler's message (and which stage) in `error`.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource,
               std::string* error);
    // Makes it the current program.
    void Use() const;
    // The location of a uniform (-1 when the compiler dropped it).
    GLint Uniform(const char* uniformName) const;

    // Uniform setters by name, for the current program.
    void Set(const char* uniformName, int value) const;
    void Set(const char* uniformName, float value) const;
    void Set(const char* uniformName, const glm::vec2& value) const;
    void Set(const char* uniformName, const glm::vec3& value) const;
    void Set(const char* uniformName, const glm::vec4& value) const;
    void Set(const char* uniformName, const glm::mat4& value) const;

private:
    GLuint program_ = 0;
};

}  // namespace hex
