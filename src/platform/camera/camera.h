#pragma once
// A perspective camera on a scene object, and the conversions between world
// points and screen points that the game and the pointer routing use.
//
// The world is y-up and left-handed: an unrotated camera looks along +z with +x
// to the right of the screen and +y up. Screen points are in pixels with the
// origin at the bottom left; their z is the depth in world units along the
// camera's view direction. The camera's scale is ignored. The aspect ratio is
// the screen size of the engine's Input service (1080 x 1920 without one).

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace hex {

// A half-line in world space.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    // The point `distance` world units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera; the renderer draws the scene through the main one.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;

    // The enabled camera tagged "MainCamera" that was enabled first, else the
    // first enabled camera, of the current engine; null when there is none.
    static Camera* main();
    // The same for a given engine.
    static Camera* MainOf(Engine& engine);

    // The screen size that the camera renders to, and its width over height.
    glm::ivec2 pixelSize() const;
    float aspect() const;

    // World position and the unit view direction of the camera.
    glm::vec3 position() const;
    glm::vec3 forward() const;

    // (x, y) pixels and the depth along the view direction; a point behind the
    // camera has a negative depth and a mirrored (x, y).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at depth screen.z under the pixel (screen.x, screen.y).
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // The ray from the near plane through a pixel, away from the camera.
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // For the renderer: world to OpenGL eye space (looking down -z, so the
    // matrix mirrors z and turns the world's winding order around) ...
    glm::mat4 worldToCameraMatrix() const;
    // ... and eye space to OpenGL clip space (depth -1 at near, 1 at far).
    glm::mat4 projectionMatrix() const;

    // Joins and leaves the cameras that main() chooses from.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace hex
