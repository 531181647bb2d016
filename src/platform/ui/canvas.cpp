/*
 * Fits each root canvas to the screen and converts points between screen pixels, canvas units and
 * world space. Enabling a canvas records it in a service of its engine, whose late-phase hook
 * refreshes the recorded canvases; AllOf filters and sorts the same record into drawing order.
 * Sizes, placement and conversions share screenSize and scaleFactor, so they agree for a given
 * screen. CanvasToWorldPoint also reads the root transform, so after a screen or camera change it
 * needs a new Refresh first.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"
#include "platform/ui/rect_utility.h"

namespace hex {
namespace {

// The enabled canvases of one engine in the order they were enabled, so that
// drawing and hit tests never walk the whole scene for them.
class CanvasList : public Service {
public:
    explicit CanvasList(Engine& engine) : engine_(engine) {
        hook_ = engine_.AddHook(Phase::Late, [this] { Canvas::RefreshAll(engine_); });
    }
    // The hook captures `this`, so it has to be removed before the list goes away. For the same
    // reason the list is not copyable: a copy would remove the same hook a second time.
    ~CanvasList() override { engine_.RemoveHook(hook_); }
    CanvasList(const CanvasList&) = delete;
    CanvasList& operator=(const CanvasList&) = delete;

    std::vector<Ref<Canvas>> enabled;

private:
    Engine& engine_;
    int hook_ = 0;
};

// With `create` false, a missing list stays missing, so queries and disabling never install the
// service. A scene without an engine gives null.
CanvasList* ListOf(Engine* engine, bool create) {
    if (!engine) return nullptr;
    CanvasList* list = engine->Find<CanvasList>();
    if (!list && create) list = &engine->Install<CanvasList>(*engine);
    return list;
}

// Ranks by the actual placement, not by renderMode: a camera-space canvas that finds no camera
// sorts among the overlays.
int ModeRank(const Canvas& canvas) {
    return canvas.isOverlay() ? 1 : 0;
}

}  // namespace

// Blends the two ratios as logarithms, so that doubling one and halving the other cancel out at a
// match of 0.5. For a 2160 x 1920 screen and a 1080 x 1920 reference the logs are 1 and 0: match 0
// gives 2, match 1 gives 1, and 0.5 gives about 1.41. The reference is held at 1 or more to keep
// the divisions defined.
float Canvas::scaleFactor() const {
    const glm::vec2 screen = screenSize();
    const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::size() const {
    return glm::vec2(screenSize()) / scaleFactor();
}

glm::ivec2 Canvas::screenSize() const {
    Engine* engine = scene().engine();
    const Input* input = engine ? engine->Find<Input>() : nullptr;
    if (input) return {input->screenWidth(), input->screenHeight()};
    return glm::max(glm::ivec2(glm::round(referenceResolution)), glm::ivec2(1));
}

Camera* Canvas::camera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* own = worldCamera.if_alive()) return own;
    Engine* engine = scene().engine();
    return engine ? Camera::MainOf(*engine) : nullptr;
}

void Canvas::Refresh() {
    if (!isRoot()) return;
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return;
    const glm::vec2 screen = screenSize();
    const float factor = scaleFactor();
    // Overlay placement: one world unit is one pixel, and the centred pivot puts the root at the
    // middle of the screen.
    glm::vec3 position{screen * 0.5f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float worldPerUnit = factor;
    if (const Camera* cam = camera()) {
        rotation = cam->transform().rotation();
        position = cam->position() + cam->forward() * planeDistance;
        // The view is 2 * d * tan(fov / 2) tall at distance d. Divided by the screen height this
        // is world units per pixel, and the factor turns it into world units per reference unit.
        // At d = 100 and 60 degrees it is about 115.5 tall, so 1920 pixels at factor 1 give about
        // 0.06.
        const float viewHeight =
            2.0f * planeDistance * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        worldPerUnit = viewHeight * factor / screen.y;
    }
    Transform& t = transform();
    // Only real changes are written: a write marks every element's world placement stale.
    if (t.localPosition() != position) t.SetLocalPosition(position);
    if (t.localRotation() != rotation) t.SetLocalRotation(rotation);
    if (t.localScale() != glm::vec3(worldPerUnit)) t.SetLocalScale(glm::vec3(worldPerUnit));
    if (rt->pivot() != glm::vec2(0.5f)) rt->SetPivot(glm::vec2(0.5f));
    const glm::vec2 canvasSize = screen / factor;
    // A root has an empty parent rectangle, so sizeDelta is its whole size and setting it leaves
    // the position above unchanged. The new size is passed on to the children.
    if (rt->sizeDelta() != canvasSize) rt->SetSizeDelta(canvasSize);
}

glm::vec2 Canvas::ScreenToCanvasPoint(glm::vec2 screen) const {
    return screen / scaleFactor();
}

glm::vec2 Canvas::CanvasToScreenPoint(glm::vec2 canvasPoint) const {
    return canvasPoint * scaleFactor();
}

glm::vec3 Canvas::CanvasToWorldPoint(glm::vec2 canvasPoint) const {
    // Canvas points start at the bottom left corner but local space starts at the centred pivot:
    // (0, 0) on a 1080 x 1920 canvas is local (-540, -960).
    const glm::vec2 local = canvasPoint - size() * 0.5f;
    return transform().TransformPoint({local.x, local.y, 0.0f});
}

glm::vec2 Canvas::WorldToCanvasPoint(const glm::vec3& world) const {
    return ScreenToCanvasPoint(WorldToScreenPoint(world));
}

glm::vec2 Canvas::WorldToScreenPoint(const glm::vec3& world) const {
    if (const Camera* cam = camera()) return glm::vec2(cam->WorldToScreenPoint(world));
    return glm::vec2(world);
}

Ray Canvas::ScreenPointToRay(glm::vec2 screen) const {
    return RectTransformUtility::ScreenRay(camera(), screen);
}

std::vector<Canvas*> Canvas::AllOf(Engine& engine) {
    std::vector<Canvas*> out;
    CanvasList* list = ListOf(&engine, false);
    if (!list) return out;
    for (const Ref<Canvas>& ref : list->enabled) {
        Canvas* canvas = ref.if_alive();
        if (canvas && canvas->isActiveAndEnabled() && canvas->isRoot()) out.push_back(canvas);
    }
    // The sort must be stable: canvases of equal mode and order keep the order in which they were
    // enabled.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (ModeRank(*a) != ModeRank(*b)) return ModeRank(*a) < ModeRank(*b);
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::RefreshAll(Engine& engine) {
    for (Canvas* canvas : AllOf(engine)) canvas->Refresh();
}

void Canvas::Awake() {
    // Refresh does nothing without a RectTransform, so one is added if needed.
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    if (!isRoot()) {
        Log::Write("Canvas on " + gameObject().name +
                   " is not on a root object; only root canvases are placed and drawn");
    }
}

void Canvas::OnEnable() {
    if (CanvasList* list = ListOf(scene().engine(), true)) list->enabled.emplace_back(this);
    Refresh();
}

void Canvas::OnDisable() {
    if (CanvasList* list = ListOf(scene().engine(), false)) {
        std::erase_if(list->enabled, [this](const Ref<Canvas>& ref) { return ref == this; });
    }
}

Canvas& CreateCanvas(Scene& scene, std::string name, RenderMode mode) {
    GameObject& object = CreateUiObject(scene, std::move(name));
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.renderMode = mode;
    // The mode is set after the component is added, so a placement made on enabling would have
    // used the default mode.
    canvas.Refresh();
    return canvas;
}

glm::vec2 ScreenPointOf(const GameObject& object, const Camera* camera) {
    return ScreenPointOf(object, object.transform().position(), camera);
}

glm::vec2 ScreenPointOf(const GameObject& object, const glm::vec3& world, const Camera* camera) {
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        if (const Canvas* canvas = rect->canvas()) {
            // Going through the canvas's own transform cancels the camera pose it was last placed
            // with, so the camera argument is not used here. Local (0, 0) on a 1080 x 1920 canvas
            // at factor 0.5 becomes pixel (270, 480).
            const glm::vec3 local = canvas->transform().InverseTransformPoint(world);
            return canvas->CanvasToScreenPoint(glm::vec2(local) + canvas->size() * 0.5f);
        }
    }
    return camera ? glm::vec2(camera->WorldToScreenPoint(world)) : glm::vec2(world);
}

}  // namespace hex
