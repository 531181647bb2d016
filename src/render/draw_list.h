#pragma once
// What a frame draws, read from the scene: every shown mesh with its world
// placement, colour and outline, the camera, and the particle systems; then
// the visible meshes sorted into batches by mesh kind and material, so that
// one draw call serves every object of a batch.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/scene.h"
#include "platform/scene3d/mesh_renderer.h"

namespace hex {

class Camera;
class ParticleSystem;

// One mesh of a shown object.
struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    Material material = Material::Matte;
    glm::mat4 world{1.0f};
    glm::vec4 color{1.0f};    // linear RGBA
    glm::vec4 outline{0.0f};  // rim colour (rgb) and width in reference pixels (a); 0: none
    glm::vec3 center{0.0f};   // world bounding sphere
    float radius = 0.0f;
    bool castShadow = true;
    bool mirrored = false;  // an odd number of negative scales turns the winding round
};

// Everything of one scene that the renderer draws.
struct SceneView {
    std::vector<DrawItem> items;
    const Camera* camera = nullptr;
    std::vector<const ParticleSystem*> particles;
    bool reportedBadMesh = false;  // a renderer with an unknown kind was logged once
};

// Reads the shown meshes, the main camera and the playing particle systems.
// Hidden objects and their children, disabled renderers and fully transparent
// colours are left out. Procedural motions of animators move their subtrees.
void CollectScene(const Scene& scene, SceneView* view);

// The six planes of a view-projection matrix, for culling bounding spheres.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // True when a sphere lies at least partly inside.
    bool Intersects(const glm::vec3& center, float radius) const;

private:
    glm::vec4 planes_[6];
};

// Per-instance data as the shaders read it: the affine world matrix as three
// rows, the colour, and the outline (rgb, width in pixels; width 0: none).
struct Instance {
    glm::vec4 rows[3];
    glm::vec4 color;
    glm::vec4 outline;
};

// A run of instances drawn with one call.
struct Batch {
    MeshKind mesh = MeshKind::Box;
    Material material = Material::Matte;
    bool transparent = false;
    bool mirrored = false;
    uint32_t first = 0;
    uint32_t count = 0;
};

// The visible instances in batch order: opaque batches first, then the
// transparent ones, whose instances run back to front.
struct BatchList {
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    size_t culled = 0;           // items outside the frustum
    glm::vec3 visibleMin{0.0f};  // world bounds of the visible items' spheres
    glm::vec3 visibleMax{0.0f};
};

// Culls the items against `frustum` and batches the rest. `pixelsPerReference`
// turns outline widths from reference pixels into target pixels.
void BuildBatches(const std::vector<DrawItem>& items, const Frustum& frustum,
                  const glm::vec3& cameraPosition, float pixelsPerReference, BatchList* out);

// Shadow casters inside the light's box, batched by mesh kind (world rows only).
struct ShadowList {
    std::vector<glm::vec4> rows;  // three per instance
    std::vector<Batch> batches;
};

// The light's view of a frame: its view-projection and the world size of one
// shadow-map texel (receivers look up their shadow that far off their surface).
struct LightView {
    glm::mat4 viewProjection{1.0f};
    float texelSize = 0.0f;
};

// The light's view that covers the visible bounds seen along the light
// direction `towardLight` with a square map of `mapSize` texels, with room
// above them for casters out of view.
LightView FitLightToBounds(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& towardLight,
                           int mapSize);

// Casters that the light's view-projection sees, batched by mesh kind.
void BuildShadowBatches(const std::vector<DrawItem>& items, const glm::mat4& lightViewProjection,
                        ShadowList* out);

}  // namespace hex
