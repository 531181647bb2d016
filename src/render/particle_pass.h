#pragma once
// Particles as camera-facing quads, all systems in one instanced draw call,
// blended back to front over the meshes.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/gl_api.h"
#include "render/shader_program.h"

namespace hex {

class ParticleSystem;

// Draws the particles of the playing systems.
class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // Builds the program and the corner buffer; needs a current context.
    bool Init(std::string* error);
    // Draws the live particles of `systems` seen by a camera with this
    // view-projection, world position and right/up axes; returns the draw calls.
    int Draw(const std::vector<const ParticleSystem*>& systems, const glm::mat4& viewProjection,
             const glm::vec3& cameraPosition, const glm::vec3& cameraRight,
             const glm::vec3& cameraUp);

private:
    struct Sprite {
        glm::vec4 centerSize;
        glm::vec4 color;
        glm::vec2 rotationShape;
    };
    ShaderProgram program_;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    GLuint array_ = 0;
    std::vector<Sprite> sprites_;
    std::vector<float> depths_;
};

}  // namespace hex
