/*
 * Finds the main camera and converts between world and screen points. Cameras join a per-engine
 * list when enabled and leave it when disabled, and MainOf picks from that list. The conversions
 * go through camera space, built from the transform's position and rotation, with the screen size
 * looked up at each call. ScreenToWorldPoint undoes WorldToScreenPoint at the same depth, and
 * ScreenPointToRay builds on it; the two matrices give the renderer the same view in OpenGL's
 * convention.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/input/input.h"

namespace hex {
namespace {

constexpr glm::ivec2 kDefaultScreen{1080, 1920};
constexpr const char* kMainCameraTag = "MainCamera";

// The enabled cameras of one engine, in the order they were enabled, so that
// finding the main camera never walks the scene (which holds thousands of hexagons).
class CameraList : public Service {
public:
    std::vector<Ref<Camera>> enabled;
};

CameraList* ListOf(Engine* engine, bool create) {
    if (!engine) return nullptr;
    CameraList* list = engine->Find<CameraList>();
    // The list adds no hooks, so installing it when the first camera is enabled does not disturb
    // the order of the frame's work.
    if (!list && create) list = &engine->Install<CameraList>();
    return list;
}

// A depth of exactly zero would divide by zero; the point is then taken as
// just in front of the camera.
float SafeDepth(float depth) {
    constexpr float kLeast = 1e-6f;
    if (std::abs(depth) >= kLeast) return depth;
    return depth < 0.0f ? -kLeast : kLeast;
}

}  // namespace

Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    return MainOf(Engine::Current());
}

Camera* Camera::MainOf(Engine& engine) {
    CameraList* list = ListOf(&engine, false);
    if (!list) return nullptr;
    Camera* firstEnabled = nullptr;
    for (const Ref<Camera>& ref : list->enabled) {
        Camera* camera = ref.if_alive();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        if (camera->gameObject().tag == kMainCameraTag) return camera;
        // This is only a fallback: the search goes on, because a tagged camera later in the list
        // takes precedence.
        if (!firstEnabled) firstEnabled = camera;
    }
    return firstEnabled;
}

void Camera::OnEnable() {
    // A camera that is disabled and enabled again joins at the end, behind those that stayed
    // enabled.
    if (CameraList* list = ListOf(scene().engine(), true)) list->enabled.emplace_back(this);
}

void Camera::OnDisable() {
    if (CameraList* list = ListOf(scene().engine(), false)) {
        std::erase_if(list->enabled, [this](const Ref<Camera>& ref) { return ref == this; });
    }
}

glm::ivec2 Camera::pixelSize() const {
    Engine* engine = scene().engine();
    const Input* input = engine ? engine->Find<Input>() : nullptr;
    return input ? glm::ivec2(input->screenWidth(), input->screenHeight()) : kDefaultScreen;
}

float Camera::aspect() const {
    const glm::ivec2 size = pixelSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

glm::vec3 Camera::position() const {
    return transform().position();
}

glm::vec3 Camera::forward() const {
    return transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}

// Turns the point into camera space, divides by depth, then maps -1..1 to pixels. With a 90 degree
// field of view on 1080 x 1920, a point 5 up and 10 ahead has ndcY 0.5 and lands at about (540,
// 1440, 10).
glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::quat rotation = transform().rotation();
    const glm::vec3 local = glm::inverse(rotation) * (world - position());
    const glm::vec2 size = pixelSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float depth = SafeDepth(local.z);
    const float ndcX = local.x / (depth * tanHalf * aspect());
    const float ndcY = local.y / (depth * tanHalf);
    // The returned depth is the real local.z, not the adjusted divisor, so zero and negative
    // depths stay recognisable.
    return {(ndcX + 1.0f) * 0.5f * size.x, (ndcY + 1.0f) * 0.5f * size.y, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size = pixelSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = 2.0f * screen.x / size.x - 1.0f;
    const float ndcY = 2.0f * screen.y / size.y - 1.0f;
    const float depth = screen.z;
    const glm::vec3 local{ndcX * depth * tanHalf * aspect(), ndcY * depth * tanHalf, depth};
    return position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 eye = position();
    // Through the point at unit depth, so that a near plane of zero still gives a direction.
    const glm::vec3 through = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    Ray ray;
    ray.direction = glm::normalize(through - eye);
    // Distances along the ray count from the near plane, not from the eye.
    ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return ray;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const glm::mat4 worldToLocal = glm::mat4_cast(glm::inverse(transform().rotation())) *
                                   glm::translate(glm::mat4(1.0f), -position());
    // The mirror is applied last, after the move into camera space: a point 10 ahead of the camera
    // gets z = -10.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * worldToLocal;
}

glm::mat4 Camera::projectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

}  // namespace hex
