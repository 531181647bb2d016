/*
 * Gathers the particles of all given systems into one list of sprites, sorts them and draws them
 * as quads in a single instanced call. Init records two buffers in the vertex array: four corners
 * shared by all instances, and one Sprite per particle. Draw refills the second buffer each time,
 * so Init must have succeeded first. Afterwards depth writing is on again and blending off.
 */
#include "render/particle_pass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>

#include "platform/fx/particles.h"
#include "render/scene_shaders.h"

namespace hex {
namespace {

void* Offset(size_t bytes) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bytes));
}

}  // namespace

ParticlePass::~ParticlePass() {
    // Names still 0 because Init never ran are ignored by the delete calls.
    if (!gl::Usable()) return;
    gl::DeleteVertexArrays(1, &array_);
    gl::DeleteBuffers(1, &corners_);
    gl::DeleteBuffers(1, &instances_);
}

bool ParticlePass::Init(std::string* error) {
    if (!program_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error)) {
        return false;
    }
    // In strip order, so four vertices make two triangles; the side of 1 is scaled by the
    // particle's size in the shader.
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    gl::GenVertexArrays(1, &array_);
    gl::BindVertexArray(array_);
    gl::GenBuffers(1, &corners_);
    gl::BindBuffer(GL_ARRAY_BUFFER, corners_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    gl::GenBuffers(1, &instances_);
    // An attribute pointer captures the buffer bound at that moment, so this bind must come before
    // attributes 1 to 3 are described.
    gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
    const GLsizei stride = sizeof(Sprite);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Sprite, centerSize)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(Sprite, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                            Offset(offsetof(Sprite, rotationShape)));
    // These advance once per instance, while attribute 0 steps through the corners.
    for (GLuint a = 1; a <= 3; ++a) gl::VertexAttribDivisor(a, 1);
    gl::BindVertexArray(0);
    return true;
}

int ParticlePass::Draw(const std::vector<const ParticleSystem*>& systems,
                       const glm::mat4& viewProjection, const glm::vec3& cameraPosition,
                       const glm::vec3& cameraRight, const glm::vec3& cameraUp) {
    sprites_.clear();
    depths_.clear();
    for (const ParticleSystem* system : systems) {
        // The shader turns this back into an integer to choose a shape, so the preset numbers must
        // match its branches.
        const float shape = static_cast<float>(system->preset);
        for (const Particle& p : system->particles()) {
            if (p.color.a <= 0.0f || p.size <= 0.0f) continue;
            const glm::vec3 at = system->WorldPosition(p);
            sprites_.push_back(
                {glm::vec4(at, p.size), p.color, glm::vec2(glm::radians(p.rotation), shape)});
            // The squared distance gives the same order without a square root.
            depths_.push_back(glm::dot(at - cameraPosition, at - cameraPosition));
        }
    }
    if (sprites_.empty()) return 0;
    // Far ones first, so nearer ones blend over them.
    std::vector<uint32_t> order(sprites_.size());
    // Indices are sorted because the comparison reads depths_, which runs parallel to sprites_.
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return depths_[a] > depths_[b]; });
    std::vector<Sprite> sorted;
    sorted.reserve(order.size());
    for (uint32_t i : order) sorted.push_back(sprites_[i]);

    program_.Use();
    program_.Set("uViewProjection", viewProjection);
    program_.Set("uCameraRight", cameraRight);
    program_.Set("uCameraUp", cameraUp);
    gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sorted.size() * sizeof(Sprite)),
                   sorted.data(), GL_STREAM_DRAW);
    gl::Enable(GL_DEPTH_TEST);
    // Nearer meshes still hide particles, but particles write no depth, so overlapping quads blend
    // instead of cutting each other off.
    gl::DepthMask(GL_FALSE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors to keep an opaque frame opaque: 0.5 over 1.0 gives 0.5 + 1.0 * 0.5
    // = 1.0.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindVertexArray(array_);
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sorted.size()));
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    return 1;
}

}  // namespace hex
