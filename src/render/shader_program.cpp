/*
 * Joins the platform's prelude to each stage's source, compiles both stages, links them and holds
 * the resulting program for drawing. Build has to succeed before the rest is of use: until then
 * the program name is 0. The setters look a uniform up by name and write to whichever program is
 * current, so Use comes before them.
 */
#include "render/shader_program.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace hex {
namespace {

// The GLSL version line, written once: every shader source starts after it.
#ifdef __EMSCRIPTEN__
// WebGL 2 (GLSL ES 3.00) has no default precision for floats in fragment
// shaders nor for shadow samplers.
constexpr const char* kShaderPrelude =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp sampler2DShadow;\n";
#else
constexpr const char* kShaderPrelude = "#version 330 core\n";
#endif

GLuint Compile(GLenum stage, const char* source, const char* name, std::string* error) {
    const GLuint shader = gl::CreateShader(stage);
    // GLSL wants the version line ahead of all other code, so the prelude goes in as the first of
    // two strings that the compiler reads as one.
    const char* sources[] = {kShaderPrelude, source};
    gl::ShaderSource(shader, 2, sources, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    gl::GetShaderInfoLog(shader, length, nullptr, log.data());
    if (error) {
        *error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader: " + log.data();
    }
    gl::DeleteShader(shader);
    return 0;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_ && gl::Usable()) gl::DeleteProgram(program_);
}

bool ShaderProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource,
                          std::string* error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name, error);
    if (!vs) return false;
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // The shaders stay attached, so GL only marks them here and frees them together with the
    // program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        gl::GetProgramInfoLog(program, length, nullptr, log.data());
        if (error) *error = std::string(name) + " program: " + log.data();
        gl::DeleteProgram(program);
        return false;
    }
    // The old program goes only after the new one has linked: a failed rebuild leaves the previous
    // program in place.
    if (program_) gl::DeleteProgram(program_);
    program_ = program;
    return true;
}

void ShaderProgram::Use() const {
    gl::UseProgram(program_);
}

GLint ShaderProgram::Uniform(const char* uniformName) const {
    // Asked from GL on each call, so nothing goes stale after a rebuild. GL ignores writes to
    // location -1, which makes setting an absent uniform harmless.
    return gl::GetUniformLocation(program_, uniformName);
}

void ShaderProgram::Set(const char* n, int v) const {
    gl::Uniform1i(Uniform(n), v);
}
void ShaderProgram::Set(const char* n, float v) const {
    gl::Uniform1f(Uniform(n), v);
}
void ShaderProgram::Set(const char* n, const glm::vec2& v) const {
    gl::Uniform2f(Uniform(n), v.x, v.y);
}
void ShaderProgram::Set(const char* n, const glm::vec3& v) const {
    gl::Uniform3f(Uniform(n), v.x, v.y, v.z);
}
void ShaderProgram::Set(const char* n, const glm::vec4& v) const {
    gl::Uniform4f(Uniform(n), v.x, v.y, v.z, v.w);
}
void ShaderProgram::Set(const char* n, const glm::mat4& v) const {
    // No transpose: glm stores matrices by columns, as GL reads them.
    gl::UniformMatrix4fv(Uniform(n), 1, GL_FALSE, glm::value_ptr(v));
}

}  // namespace hex
