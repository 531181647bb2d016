#pragma once
// The root of a user-interface tree: places the reference canvas (1080 x 1920
// units unless changed) on the screen.
//
// The canvas scales with the screen size: the scale factor (screen pixels per
// reference unit) matches the screen width, the height, or a blend between them
// in log space, and the canvas rectangle is the screen divided by that factor.
// Letterboxing, if any, is the app's: it reports the drawable size it renders to.
//
// Two render modes:
// - screen-space overlay: drawn over everything; world x and y of its elements
//   are screen pixels (origin bottom left) at z = 0, so placing an element at a
//   screen point is setting its position to (x, y, 0);
// - screen-space camera: a plane `planeDistance` in front of a camera, turned
//   like it and scaled so that the canvas fills the view exactly. Its elements
//   have world positions in the scene, and the camera projects them back onto the
//   same screen points. Without a camera the canvas is placed as an overlay.
//
// Canvases follow the screen and their camera in the pointer phase (before
// pointer events are routed) and in the late phase (after camera moves), so
// world positions of elements are current when the frame is drawn.
//
// Drawing order: camera-space canvases, then overlays (which are always on
// top); within each, by sortingOrder, then in the order they were enabled.
// Within a canvas, hierarchy order: later siblings and children draw on top.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/rect_transform.h"

namespace hex {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// Sits on the root object of a user-interface tree, beside its RectTransform.
class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;                          // for camera space; empty: the main camera
    float planeDistance = 100.0f;                     // world units in front of the camera
    int sortingOrder = 0;                             // higher draws later among canvases of a mode
    glm::vec2 referenceResolution{1080.0f, 1920.0f};  // the authored canvas size
    float matchWidthOrHeight = 0.0f;                  // 0 matches the width, 1 the height

    // Screen pixels per reference unit.
    float scaleFactor() const;
    // The canvas rectangle's size in reference units.
    glm::vec2 size() const;
    // The screen in pixels (the input's drawable size; the reference size without input).
    glm::ivec2 screenSize() const;
    // The camera a camera-space canvas stands in front of; null for an overlay or
    // when there is no camera (then it is placed as an overlay).
    Camera* camera() const;
    // True when placed as an overlay.
    bool isOverlay() const { return camera() == nullptr; }

    // Places the root and sizes its rectangle for the current screen and camera.
    void Refresh();

    // A canvas point is in reference units from the canvas's bottom left corner.
    glm::vec2 ScreenToCanvasPoint(glm::vec2 screen) const;
    glm::vec2 CanvasToScreenPoint(glm::vec2 canvasPoint) const;
    // The world point of a canvas point on the canvas plane.
    glm::vec3 CanvasToWorldPoint(glm::vec2 canvasPoint) const;
    // The canvas point that a world point projects onto.
    glm::vec2 WorldToCanvasPoint(const glm::vec3& world) const;
    // Where a world point shows on the screen, in pixels, for this canvas's mode.
    glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;
    // The ray through a screen point: the camera's, or straight into an overlay.
    Ray ScreenPointToRay(glm::vec2 screen) const;

    // The enabled root canvases of an engine, in drawing order (back to front).
    static std::vector<Canvas*> AllOf(Engine& engine);
    // Refreshes every enabled canvas of an engine.
    static void RefreshAll(Engine& engine);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool isRoot() const { return transform().parent() == nullptr; }
};

// Where an object shows on the screen. An interface element is taken through
// its own canvas, which stays right while a camera moves in the same frame;
// anything else is projected by the camera (left as it is with no camera).
glm::vec2 ScreenPointOf(const GameObject& object, const Camera* camera);
// The same for a world point of the object (a corner of an element, say).
glm::vec2 ScreenPointOf(const GameObject& object, const glm::vec3& world, const Camera* camera);

// A new root object with a RectTransform and a Canvas of the given mode.
Canvas& CreateCanvas(Scene& scene, std::string name,
                     RenderMode mode = RenderMode::ScreenSpaceOverlay);

}  // namespace hex
