#pragma once
// Conversions between screen points and user-interface rectangles, for the
// pointer routing and for game code that places elements under the pointer or
// over other elements. Screen points are pixels with the origin at the bottom
// left. A null camera stands for a screen-space overlay.

#include <glm/glm.hpp>

#include "platform/camera/camera.h"
#include "platform/ui/rect_transform.h"

namespace hex {

class RectTransformUtility {
public:
    // The camera that shows a rectangle: its canvas's camera, or null for an overlay.
    static const Camera* CameraOf(const RectTransform& rect);
    // The ray through a screen point, from the camera or straight into an overlay.
    static Ray ScreenRay(const Camera* camera, glm::vec2 screen);

    // The point of the rectangle's plane under a screen point; false when the
    // plane is edge-on or behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   const Camera* camera, glm::vec3& world);
    // The same with the rectangle's own canvas camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   glm::vec3& world);
    // The same point in the rectangle's local space (the pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   const Camera* camera, glm::vec2& local);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screen,
                                                   glm::vec2& local);
    // True when the screen point lies on the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen,
                                             const Camera* camera);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screen);

    // Where a world point shows on the screen: projected by the camera, or the
    // world x and y for an overlay.
    static glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& world);
    // Where the centre of a rectangle shows on the screen.
    static glm::vec2 ElementScreenCenter(const RectTransform& rect);
};

}  // namespace hex
