// The user interface of the game scene: a camera-space canvas just in front of
// the main camera for the board and the panels, and a screen-space overlay on
// top for the tutorial hand and the flying stars.

#include <string>
#include <vector>

#include "game/camera/camera_manager.h"
#include "game/content/scene_context.h"
#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_parts.h"
#include "game/merge/merge_game_play.h"
#include "game/ui/ui_controller.h"
#include "platform/ui/canvas.h"

namespace hex::content {

namespace {

// World units in front of the camera: well inside the map's distance and
// beyond the near plane, so the panels cover the map and nothing clips them.
constexpr float kCanvasPlaneDistance = 1.0f;
constexpr int kOverlaySortingOrder = 10;

RectTransform& IconTemplate(Scene& scene, const std::string& name, const std::string& sprite,
                            glm::vec4 color, float size) {
    GameObject& root = scene.CreateTemplate(name);
    RectTransform& rt = root.AddComponent<RectTransform>();
    rt.SetSizeDelta(glm::vec2(size));
    ui_kit::AddImage(root, sprite, color).raycastTarget = false;
    return rt;
}

}  // namespace

void BuildOverlayAndTemplates(UiParts& parts) {
    RectTransform& hand = ui_kit::Place(parts.scene, "tutorialHandTransform", parts.overlay,
                                        ui_kit::kCentre, glm::vec2(0.0f), glm::vec2(170.0f));
    // The fingertip is the point the guides place on their targets.
    hand.SetPivot(glm::vec2(0.42f, 0.93f));
    Image& picture = ui_kit::AddImage(hand.gameObject(), sprite_names::kHand, glm::vec4(1.0f));
    picture.raycastTarget = false;
    hand.gameObject().SetActive(false);
    parts.merge.tutorialHandTransform = Ref<RectTransform>(&hand);

    parts.ui.moneyUIPrefab = Ref<GameObject>(
        &IconTemplate(parts.scene, "moneyUIPrefab", sprite_names::kCoin, glm::vec4(1.0f), 80.0f)
             .gameObject());
    parts.ui.starUIPrefab =
        Ref<GameObject>(&IconTemplate(parts.scene, "starUIPrefab", sprite_names::kStar,
                                      UiColor(ui_kit::kGold), 110.0f)
                             .gameObject());
}

void BuildUi(SceneContext& context) {
    Scene& scene = context.scene;
    UIController& ui = *context.ui;
    MergeGamePlay& merge = *context.merge;

    std::vector<TileType> tileTypes;
    for (const ElementDef& def : context.data.elements) tileTypes.push_back(def.tileType);
    if (Engine* engine = scene.engine())
        ui_kit::AddGameSprites(*engine, context.data.looks, tileTypes);

    Canvas& canvas = CreateCanvas(scene, "Canvas", RenderMode::ScreenSpaceCamera);
    if (CameraManager* camera = context.camera.even_if_destroyed())
        canvas.worldCamera = camera->mainCam;
    canvas.planeDistance = kCanvasPlaneDistance;
    Canvas& overlay = CreateCanvas(scene, "canvasOverlay", RenderMode::ScreenSpaceOverlay);
    overlay.sortingOrder = kOverlaySortingOrder;
    context.canvas = Ref<GameObject>(&canvas.gameObject());
    context.overlay = Ref<GameObject>(&overlay.gameObject());
    ui.canvasOverlay = context.overlay;

    // Sibling order is drawing order: later panels lie over earlier ones, and
    // the shared menu layer (coins, tabs, flying money) over every page.
    UiParts parts{scene, context.data, ui, merge, canvas.transform(), overlay.transform()};
    BuildMainPanel(parts);
    BuildPlayScreen(parts);
    BuildCardPanel(parts);
    BuildEndPanels(parts);
    BuildCommonMenu(parts);
    BuildSettingsPanel(parts);
    BuildOverlayAndTemplates(parts);

    // Elements offered by the end-of-level unlock show their silhouette.
    for (size_t i = 0; i < context.data.elements.size() && i < merge.allElementList.size(); ++i) {
        const ElementDef& def = context.data.elements[i];
        if (def.unlockable)
            merge.allElementList[i].unlockSprite =
                ui_kit::LookOf(context.data.looks, def.tileType).sprite;
    }

    // One name per state; the name picture writes it on a ribbon.
    ui.statesNameList.clear();
    for (const StateDef& state : context.data.states) ui.statesNameList.push_back(state.name);
}

}  // namespace hex::content
