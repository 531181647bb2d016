/*
 * Finds where a screen point falls on a rectangle: it becomes a ray, the ray is met with the
 * rectangle's plane, and the hit is taken into local space and compared with the edges. The
 * overloads without a camera look it up through the rectangle's canvas and forward to the others.
 * A null camera means that world x and y already are pixels, in both directions of conversion.
 */
#include "platform/ui/rect_utility.h"

#include <cmath>

#include "platform/ui/canvas.h"

namespace hex {
namespace {
// Below this absolute dot product of plane normal and ray direction, the ray counts as parallel to
// the plane; it also keeps the division by it away from zero.
constexpr float kEdgeOn = 1e-6f;
// Overlay rays start this far in front of the screen plane, so that elements
// with a small z offset are still hit.
constexpr float kOverlayRayStart = -1000.0f;
}  // namespace

// An element with no canvas at its root also gives null and is handled like an overlay.
const Camera* RectTransformUtility::CameraOf(const RectTransform& rect) {
    const Canvas* canvas = rect.canvas();
    return canvas ? canvas->camera() : nullptr;
}

Ray RectTransformUtility::ScreenRay(const Camera* camera, glm::vec2 screen) {
    if (camera) return camera->ScreenPointToRay(screen);
    Ray ray;
    ray.origin = {screen.x, screen.y, kOverlayRayStart};
    ray.direction = {0.0f, 0.0f, 1.0f};
    return ray;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen,
                                                              const Camera* camera,
                                                              glm::vec3& world) {
    const Ray ray = ScreenRay(camera, screen);
    const Transform& t = rect.transform();
    const glm::vec3 normal = t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const float facing = glm::dot(normal, ray.direction);
    if (std::abs(facing) < kEdgeOn) return false;
    // Solves normal · (origin + d * direction - position) = 0 for d. The sign of `facing` cancels
    // out, so a rectangle is hit from either side. An unturned overlay element at z = 0 gives 1000
    // / 1, which lands on (x, y, 0).
    const float distance = glm::dot(normal, t.position() - ray.origin) / facing;
    // A negative distance lies behind the ray's start, as for an overlay element at z = -1200,
    // which gives -200. `world` is written only on success.
    if (distance < 0.0f) return false;
    world = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen, glm::vec3& world) {
    return ScreenPointToWorldPointInRectangle(rect, screen, CameraOf(rect), world);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen,
                                                              const Camera* camera,
                                                              glm::vec2& local) {
    glm::vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, camera, world)) return false;
    // The hit lies in the rectangle's plane, so its local z is zero up to rounding and can be
    // dropped.
    local = glm::vec2(rect.transform().InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              glm::vec2 screen, glm::vec2& local) {
    return ScreenPointToLocalPointInRectangle(rect, screen, CameraOf(rect), local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                                        const Camera* camera) {
    glm::vec2 local;
    // The order matters: `local` has a value only when the conversion succeeds, so the edges are
    // compared after it.
    return ScreenPointToLocalPointInRectangle(rect, screen, camera, local) &&
           rect.rect().Contains(local);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        glm::vec2 screen) {
    return RectangleContainsScreenPoint(rect, screen, CameraOf(rect));
}

glm::vec2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const glm::vec3& world) {
    if (camera) return glm::vec2(camera->WorldToScreenPoint(world));
    return glm::vec2(world);
}

glm::vec2 RectTransformUtility::ElementScreenCenter(const RectTransform& rect) {
    return WorldToScreenPoint(CameraOf(rect), rect.worldCenter());
}

}  // namespace hex
