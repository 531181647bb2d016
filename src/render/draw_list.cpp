/*
 * Turns a scene into the lists a renderer draws from. CollectScene walks the object tree through
 * Visit, which hands outlines and procedural motion down to the children and appends a DrawItem
 * per mesh. BuildBatches culls those items, groups them into instanced runs and records the bounds
 * of what is visible, in the form FitLightToBounds takes; the matrix that returns is what
 * BuildShadowBatches needs to pick the casters. Output lists are cleared and refilled, so their
 * storage can be reused from frame to frame.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/fx/animator.h"
#include "platform/fx/outline.h"
#include "platform/fx/particles.h"
#include "platform/scene3d/mesh_group.h"
#include "render/mesh_geometry.h"

namespace hex {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Motions in world units and degrees: small enough to read as life, not as travel.
constexpr float kBobHeight = 0.03f;
constexpr float kHopHeight = 0.15f;
constexpr float kWaveDegrees = 10.0f;

struct LocalBounds {
    glm::vec3 center;
    float radius;
};

// Bounding spheres in mesh space, taken from the built geometry on the first call and indexed by
// mesh kind. Later calls only read the table, so AddItem gets a sphere without building a mesh.
const std::array<LocalBounds, kMeshKindCount>& MeshBounds() {
    static const std::array<LocalBounds, kMeshKindCount> bounds = [] {
        std::array<LocalBounds, kMeshKindCount> b{};
        for (int k = 0; k < kMeshKindCount; ++k) {
            const MeshGeometry m = BuildMesh(static_cast<MeshKind>(k));
            b[static_cast<size_t>(k)] = {m.boundsCenter, m.boundsRadius};
        }
        return b;
    }();
    return bounds;
}

// The extra world-space movement an animator's current motion gives its subtree.
glm::mat4 MotionOf(const Animator& animator, const GameObject& object) {
    const float phase = animator.motionPhase();
    switch (animator.motion()) {
        case ProceduralMotion::None:
            break;
        case ProceduralMotion::IdleBob:
            // One full sine wave per unit of phase: 0.25 lifts by 0.03, 0.75 lowers by as much.
            return glm::translate(glm::mat4(1.0f),
                                  {0.0f, kBobHeight * std::sin(kTwoPi * phase), 0.0f});
        case ProceduralMotion::Hop:
            // A parabola that is 0 at phases 0 and 1. The factor 4 makes its peak equal
            // kHopHeight: at phase 0.5, 0.15 * 4 * 0.5 * 0.5 = 0.15.
            return glm::translate(glm::mat4(1.0f),
                                  {0.0f, kHopHeight * 4.0f * phase * (1.0f - phase), 0.0f});
        case ProceduralMotion::Wave: {
            // Moving the pivot to the origin, turning and moving back swings the subtree about the
            // object's position instead of the world origin. The axis is the object's own z
            // direction, and the angle stays within 10 degrees either way.
            const glm::vec3 pivot = object.transform().position();
            const glm::vec3 axis = object.transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
            const float angle = glm::radians(kWaveDegrees) * std::sin(kTwoPi * phase);
            return glm::translate(glm::mat4(1.0f), pivot) *
                   glm::rotate(glm::mat4(1.0f), angle, axis) *
                   glm::translate(glm::mat4(1.0f), -pivot);
        }
    }
    return glm::mat4(1.0f);
}

struct Walk {
    SceneView* view;
    const Camera* firstCamera = nullptr;
};

// The unsigned casts turn a negative value into a huge one, so one comparison per argument rejects
// both ends. Visit checks this before AddItem, which indexes MeshBounds with the mesh kind as it
// is.
bool KnownLook(MeshKind mesh, Material material) {
    return static_cast<unsigned>(mesh) < static_cast<unsigned>(kMeshKindCount) &&
           static_cast<unsigned>(material) <= static_cast<unsigned>(Material::Unlit);
}

// The largest scale of a placement's axes.
float ScaleOf(const glm::mat4& world) {
    // The first three columns are the images of the unit axes, so their lengths are the scales.
    // While those axes stay at right angles, the largest one keeps a scaled bounding sphere big
    // enough: scales 1, 2 and 0.5 give 2.
    return std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                     glm::length(glm::vec3(world[2]))});
}

// One mesh at its world placement; nothing when it is clear or scaled to nothing
// (a pop-in about to grow).
void AddItem(MeshKind mesh, Material material, const glm::mat4& world, float scale,
             const glm::vec4& color, bool castShadow, const glm::vec4& outline, SceneView& view) {
    if (color.a <= 0.0f || scale <= 0.0f) return;
    const LocalBounds& b = MeshBounds()[static_cast<size_t>(mesh)];
    DrawItem item;
    item.mesh = mesh;
    item.material = material;
    item.world = world;
    item.color = color;
    // The rim belongs to the top edge of hexagons only.
    if (mesh == MeshKind::HexPrism) item.outline = outline;
    item.center = glm::vec3(world * glm::vec4(b.center, 1.0f));
    item.radius = b.radius * scale;
    item.castShadow = castShadow;
    // Two negative scales cancel out: (-1, -1, 1) has determinant 1 and counts as a turn, not a
    // mirror image.
    item.mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    view.items.push_back(item);
}

// The flag lives in the view and CollectScene does not reset it, so a bad object is logged once
// for as long as the view is kept, not on each frame.
void ReportBadMesh(const GameObject& object, SceneView& view) {
    if (view.reportedBadMesh) return;
    Log::Write("Renderer: unknown mesh kind or material on " + object.name);
    view.reportedBadMesh = true;
}

// Walks the tree depth first. The outline is passed by value, so a change made here reaches this
// object's meshes and its children but not its siblings. The motion points to the combined matrix
// of the moving ancestors and is null when none moves. Returning early for an inactive or dead
// object leaves out its whole subtree.
void Visit(const GameObject& object, glm::vec4 outline, const glm::mat4* motion, Walk& walk) {
    if (!object.activeSelf() || !object.alive()) return;
    // Renderers and groups are gathered first and drawn after the loop, because an Outline or
    // Animator that comes later in the component list must still affect them. The fixed arrays
    // avoid an allocation per object and take at most eight renderers and four groups from it.
    const MeshRenderer* renderers[8];
    size_t rendererCount = 0;
    const MeshGroup* groups[4];
    size_t groupCount = 0;
    // Must outlive the recursion at the end of this call, since children receive a pointer to it.
    // It has no value until an animator fills it, and subtreeMotion points here only after that.
    glm::mat4 ownMotion;
    const glm::mat4* subtreeMotion = motion;
    for (const auto& c : object.components()) {
        if (!c->alive() || !c->enabled()) continue;
        Component* component = c.get();
        if (auto* mesh = dynamic_cast<const MeshRenderer*>(component)) {
            if (rendererCount < std::size(renderers)) renderers[rendererCount++] = mesh;
        } else if (auto* group = dynamic_cast<const MeshGroup*>(component)) {
            if (group->parts && groupCount < std::size(groups)) groups[groupCount++] = group;
        } else if (auto* o = dynamic_cast<const Outline*>(component)) {
            // An outline that is on replaces the inherited one; one that is off leaves the
            // inherited one in force.
            if (o->isOn()) outline = glm::vec4(glm::vec3(o->color), o->width);
        } else if (auto* a = dynamic_cast<const Animator*>(component)) {
            if (a->motion() != ProceduralMotion::None) {
                ownMotion = MotionOf(*a, object);
                // The ancestors' motion goes on the left, so it carries along what this object's
                // own motion has already moved. Starting from the inherited matrix each time means
                // that, of several moving animators on one object, the last one counts.
                if (motion) ownMotion = *motion * ownMotion;
                subtreeMotion = &ownMotion;
            }
        } else if (auto* cam = dynamic_cast<const Camera*>(component)) {
            if (!walk.firstCamera) walk.firstCamera = cam;
        }
    }
    if (rendererCount > 0 || groupCount > 0) {
        glm::mat4 world = object.transform().localToWorld();
        // Motion is in world space, so it is applied after the object's transform. Only the drawn
        // placement changes; the transform itself is not written.
        if (subtreeMotion) world = *subtreeMotion * world;
        const float scale = ScaleOf(world);
        for (size_t i = 0; i < rendererCount; ++i) {
            const MeshRenderer& r = *renderers[i];
            if (!KnownLook(r.mesh, r.material)) {
                ReportBadMesh(object, *walk.view);
                continue;
            }
            AddItem(r.mesh, r.material, world, scale, r.color, r.castShadow, outline, *walk.view);
        }
        for (size_t g = 0; g < groupCount; ++g) {
            for (const MeshPart& part : *groups[g]->parts) {
                if (!KnownLook(part.mesh, part.material)) {
                    ReportBadMesh(object, *walk.view);
                    continue;
                }
                // Each part brings its own local matrix, so its scale has to be measured again for
                // the bounding sphere.
                const glm::mat4 placed = world * part.local;
                AddItem(part.mesh, part.material, placed, ScaleOf(placed), part.color,
                        part.castShadow, outline, *walk.view);
            }
        }
    }
    for (const GameObject* child : object.transform().children()) {
        Visit(*child, outline, subtreeMotion, walk);
    }
}

// Dividing all four values by the normal's length keeps the plane but makes the dot product plus w
// a true distance, which Intersects can compare with a radius.
glm::vec4 Normalized(glm::vec4 plane) {
    return plane / glm::length(glm::vec3(plane));
}

// Opaque keys come before see-through ones, so batches run in drawing order.
uint32_t BatchKey(const DrawItem& item) {
    // Groups run opaque, opaque mirrored, transparent, transparent mirrored; within a group, items
    // go by mesh and then by material. An opaque, unmirrored item with mesh 1 and material 2 gets
    // (0 + 1) * 3 + 2 = 5.
    const uint32_t transparent = item.color.a < 1.0f ? 1u : 0u;
    const uint32_t group = transparent * 2u + (item.mirrored ? 1u : 0u);
    return (group * kMeshKindCount + static_cast<uint32_t>(item.mesh)) * 3u +
           static_cast<uint32_t>(item.material);
}
// One past the largest key, which lets BuildBatches also use it as the mark of a culled item.
constexpr uint32_t kBatchKeys = 4u * kMeshKindCount * 3u;

// glm indexes by column first, so row r is gathered across the four columns. The fourth row of an
// affine matrix is 0, 0, 0, 1 and is left out.
void RowsOf(const glm::mat4& m, glm::vec4* rows) {
    for (int r = 0; r < 3; ++r) rows[r] = glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]);
}

}  // namespace

void CollectScene(const Scene& scene, SceneView* view) {
    view->items.clear();
    view->particles.clear();
    view->camera = nullptr;
    Walk walk{view};
    for (const GameObject* root : scene.roots()) Visit(*root, glm::vec4(0.0f), nullptr, walk);
    Engine* engine = scene.engine();
    view->camera = engine ? Camera::MainOf(*engine) : nullptr;
    // Without an engine or a main camera, the first enabled camera met by the walk is used, so
    // this must come after the walk.
    if (!view->camera) view->camera = walk.firstCamera;
    if (engine) {
        // Find, not Of: reading the scene must not install anything.
        if (const Particles* particles = engine->Find<Particles>()) {
            for (const ParticleSystem* s : particles->systems()) {
                // Particle systems come from the engine and not from the walk, so the check for
                // inactive ancestors that Visit makes on its way down is made here for the whole
                // hierarchy.
                if (s && s->alive() && s->gameObject().activeInHierarchy() &&
                    !s->particles().empty()) {
                    view->particles.push_back(s);
                }
            }
        }
    }
}

// A point is in view when its clip x, y and z each lie between -w and w. Each of these six bounds
// is a plane: the matrix's fourth row plus or minus one of the others, with the normal pointing
// inwards.
Frustum::Frustum(const glm::mat4& m) {
    const glm::vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const glm::vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const glm::vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const glm::vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    planes_[0] = Normalized(row3 + row0);
    planes_[1] = Normalized(row3 - row0);
    planes_[2] = Normalized(row3 + row1);
    planes_[3] = Normalized(row3 - row1);
    planes_[4] = Normalized(row3 + row2);
    planes_[5] = Normalized(row3 - row2);
}

bool Frustum::Intersects(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes_) {
        // Lying beyond a single plane by more than the radius is enough to reject. Near a corner a
        // sphere may pass though it is wholly outside, which costs a draw but loses nothing
        // visible.
        if (glm::dot(glm::vec3(p), center) + p.w < -radius) return false;
    }
    return true;
}

void BuildBatches(const std::vector<DrawItem>& items, const Frustum& frustum,
                  const glm::vec3& cameraPosition, float pixelsPerReference, BatchList* out) {
    out->instances.clear();
    out->batches.clear();
    out->culled = 0;
    // Starting inside out lets the first visible item set both corners. If nothing is visible, the
    // minimum stays above the maximum.
    out->visibleMin = glm::vec3(1e30f);
    out->visibleMax = glm::vec3(-1e30f);
    // Counting sort by batch key keeps a frame's cost linear in the items.
    std::vector<uint32_t> keys(items.size(), kBatchKeys);
    std::array<uint32_t, kBatchKeys + 1> counts{};
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!frustum.Intersects(item.center, item.radius)) {
            ++out->culled;
            continue;
        }
        out->visibleMin = glm::min(out->visibleMin, item.center - glm::vec3(item.radius));
        out->visibleMax = glm::max(out->visibleMax, item.center + glm::vec3(item.radius));
        keys[i] = BatchKey(item);
        // Counting one slot higher lets the running sum below turn counts[k] into the start of key
        // k and counts[k + 1] into its end. Two items of key 0 and one of key 2 give 0, 2, 2, 3.
        ++counts[keys[i] + 1];
    }
    for (uint32_t k = 0; k < kBatchKeys; ++k) counts[k + 1] += counts[k];
    std::vector<uint32_t> order(counts[kBatchKeys]);
    // The write positions advance in this copy, because counts must keep the run starts for the
    // batch loop. Filling in item order keeps equal keys in scene order.
    std::array<uint32_t, kBatchKeys> next{};
    std::copy(counts.begin(), counts.end() - 1, next.begin());
    for (size_t i = 0; i < items.size(); ++i) {
        if (keys[i] < kBatchKeys) order[next[keys[i]]++] = static_cast<uint32_t>(i);
    }
    out->instances.resize(order.size());
    for (uint32_t k = 0; k < kBatchKeys; ++k) {
        const uint32_t first = counts[k], count = counts[k + 1] - counts[k];
        if (count == 0) continue;
        // All items of a run share one key, so the first speaks for the mesh, material,
        // transparency and mirroring of the batch.
        const DrawItem& sample = items[order[first]];
        const bool transparent = sample.color.a < 1.0f;
        if (transparent) {
            // Far ones first, so that nearer glass blends over them.
            std::sort(order.begin() + first, order.begin() + first + count,
                      [&](uint32_t a, uint32_t b) {
                          // Squared distances sort like distances and save the square root.
                          return glm::dot(items[a].center - cameraPosition,
                                          items[a].center - cameraPosition) >
                                 glm::dot(items[b].center - cameraPosition,
                                          items[b].center - cameraPosition);
                      });
        }
        for (uint32_t j = first; j < first + count; ++j) {
            const DrawItem& item = items[order[j]];
            Instance& inst = out->instances[j];
            RowsOf(item.world, inst.rows);
            inst.color = item.color;
            inst.outline = glm::vec4(glm::vec3(item.outline), item.outline.a * pixelsPerReference);
        }
        out->batches.push_back(
            {sample.mesh, sample.material, transparent, sample.mirrored, first, count});
    }
}

LightView FitLightToBounds(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& towardLight,
                           int mapSize) {
    // Room above the visible bounds for casters out of view (a tall tower
    // behind the screen's edge still shades what is on it).
    constexpr float kCasterHeadroom = 10.0f;
    // The direction must not be zero, or normalizing it gives no usable axis.
    const glm::vec3 l = glm::normalize(towardLight);
    const glm::vec3 center = (lo + hi) * 0.5f;
    // Half the diagonal is the radius of the sphere around the bounds, so the eye stands outside
    // them by the headroom from any direction. Bounds of 6 by 8 by 0 give 5 + 10 = 15.
    const float reach = glm::length(hi - lo) * 0.5f + kCasterHeadroom;
    // lookAt needs an up vector that is not parallel to the view; with the light almost straight
    // above or below, y would be, so z takes over.
    const glm::vec3 up = std::abs(l.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAt(center + l * reach, center, up);
    glm::vec3 vlo(1e30f), vhi(-1e30f);
    // The low three bits of i choose between lo and hi on x, y and z: i = 5 is (hi.x, lo.y, hi.z).
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const glm::vec3 v = glm::vec3(view * glm::vec4(corner, 1.0f));
        vlo = glm::min(vlo, v);
        vhi = glm::max(vhi, v);
    }
    // Eye space looks down -z: near is the largest z.
    const float nearPlane = -vhi.z - kCasterHeadroom;
    // Corners with z from -20 to -12 give a near plane of 12 - 10 = 2 and a far plane of 20.5; the
    // half unit keeps the farthest corner off the far plane.
    const float farPlane = -vlo.z + 0.5f;
    // Square texels: the longer side sets the size, the shorter one is widened.
    const float side = std::max({vhi.x - vlo.x, vhi.y - vlo.y, 1.0f});
    const glm::vec2 middle = (glm::vec2(vlo) + glm::vec2(vhi)) * 0.5f;
    LightView light;
    light.viewProjection =
        glm::ortho(middle.x - side * 0.5f, middle.x + side * 0.5f, middle.y - side * 0.5f,
                   middle.y + side * 0.5f, nearPlane, farPlane) *
        view;
    light.texelSize = side / static_cast<float>(std::max(mapSize, 1));
    return light;
}

void BuildShadowBatches(const std::vector<DrawItem>& items, const glm::mat4& lightViewProjection,
                        ShadowList* out) {
    out->rows.clear();
    out->batches.clear();
    const Frustum frustum(lightViewProjection);
    // Mesh kind alone decides the bucket, since a shadow instance carries neither colour nor
    // material.
    std::array<std::vector<uint32_t>, kMeshKindCount> byMesh;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        // Glass that is mostly clear and unlit shapes (painted shadows, sky
        // props) cast nothing.
        if (!item.castShadow || item.material == Material::Unlit || item.color.a < 0.5f) continue;
        if (!frustum.Intersects(item.center, item.radius)) continue;
        byMesh[static_cast<size_t>(item.mesh)].push_back(static_cast<uint32_t>(i));
    }
    for (int k = 0; k < kMeshKindCount; ++k) {
        const auto& list = byMesh[static_cast<size_t>(k)];
        if (list.empty()) continue;
        Batch batch;
        batch.mesh = static_cast<MeshKind>(k);
        // Counts instances, not rows: with 12 rows already written, the batch starts at 4.
        batch.first = static_cast<uint32_t>(out->rows.size() / 3);
        batch.count = static_cast<uint32_t>(list.size());
        for (uint32_t index : list) {
            glm::vec4 rows[3];
            RowsOf(items[index].world, rows);
            out->rows.insert(out->rows.end(), rows, rows + 3);
        }
        out->batches.push_back(batch);
    }
}

}  // namespace hex
