#pragma once
// The GPU side of the 3D meshes: one vertex array per mesh kind, a streamed
// instance buffer, the shadow map, and the two passes that draw batches.

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "render/draw_list.h"
#include "render/gl_api.h"
#include "render/mesh_geometry.h"
#include "render/shader_program.h"

namespace hex {

// The light and camera values of one frame of the mesh pass.
struct MeshFrame {
    glm::mat4 viewProjection{1.0f};
    glm::mat4 lightViewProjection{1.0f};
    float shadowTexelSize = 0.0f;  // world units per shadow-map texel
    glm::vec3 cameraPosition{0.0f};
    bool shadows = false;  // the shadow map was drawn this frame
    float time = 0.0f;     // seconds of game time (the water's ripples)
};

// Draws the mesh batches and the shadow map.
class MeshPass {
public:
    // Side of the square shadow map in texels.
    static constexpr int kShadowMapSize = 1024;

    MeshPass() = default;
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Uploads the meshes and builds the programs and the shadow map; needs a current context.
    bool Init(std::string* error);
    // Draws the casters into the shadow map; returns the number of draw calls.
    // Leaves the shadow framebuffer bound.
    int DrawShadows(const ShadowList& casters, const glm::mat4& lightViewProjection);
    // Draws the batches into the bound framebuffer, opaque ones first; returns
    // the number of draw calls.
    int DrawMeshes(const BatchList& batches, const MeshFrame& frame);
    // Fills the bound framebuffer with the sky gradient, behind everything;
    // returns the number of draw calls.
    int DrawSky();

private:
    struct GpuMesh {
        GLuint vertices = 0;
        GLuint indices = 0;
        GLuint meshArray = 0;    // with the full instance layout
        GLuint shadowArray = 0;  // with world rows only
        GLsizei indexCount = 0;
    };
    void PointInstances(GLuint array, GLuint buffer, size_t stride, size_t offset, int rowsOnly);

    std::array<GpuMesh, kMeshKindCount> meshes_{};
    GLuint instanceBuffer_ = 0;
    GLuint shadowBuffer_ = 0;
    GLuint shadowFramebuffer_ = 0;
    GLuint shadowDepth_ = 0;
    ShaderProgram meshProgram_;
    ShaderProgram shadowProgram_;
    ShaderProgram skyProgram_;
    GLuint skyArray_ = 0;  // no attributes: the sky's corners come from the vertex number
};

// The sun: high, from the left and a little in front of the map, so the faces
// turned to the camera are lit and shadows fall back and to the right.
glm::vec3 TowardLight();

}  // namespace hex
