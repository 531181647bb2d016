// The board part of the scene: the level templates with the map of their
// state, the merge board's background, slots and holders inside the UI's board
// panel, the item chains of every element, the arrow over the area, and the
// merge controller's tuning values.

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/content/scene_context.h"
#include "game/content/sprite_art.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_bg.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/game_preferences.h"
#include "game/model/tile_information.h"
#include "game/ui/ui_controller.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider2d.h"
#include "platform/scene3d/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex::content {
namespace {

namespace sprites = sprite_names;

// The layer of the hexagons: the only one the land ray cast of a dragged last item sees.
constexpr int kLandLayer = 8;
// The layer of the items' own colliders, which the land ray cast leaves out.
constexpr int kItemLayer = 5;

// Board layout, in reference-canvas units.
constexpr int kColumns = 5;
constexpr int kSlots = 10;
constexpr float kRowHeights[] = {0.70f, 0.30f};  // of the board panel, top row first
constexpr float kSlotSize = 180.0f;
constexpr float kItemSize = 160.0f;
// An item meets a slot only when its centre is well inside it, so an item at
// rest never touches its neighbours' slots.
constexpr float kItemTriggerSize = 70.0f;
// The silhouette grows with the chain step.
constexpr float kBaseShapeSize = 96.0f;
constexpr float kShapeGrowth = 16.0f;
constexpr float kLastShapeSize = 96.0f;
// The last item: its picture on a white disc in a gold rim, over a glow.
constexpr float kLastDiscSize = 124.0f;
constexpr float kLastGlowSize = 170.0f;
constexpr unsigned kGlowColor = 0xFFE082;

constexpr unsigned kAccent = 0xFF9800;
constexpr unsigned kGold = 0xFFC107;
constexpr unsigned kSlotNormal = 0xECEFF1;
constexpr unsigned kSlotRed = 0xE53935;
constexpr unsigned kBoardColor = 0xFFFFFF;

// The chain position under every item: one pip per step of the chain, filled
// up to the item's own step, hollow for the rest.
constexpr float kPipSize = 24.0f;
constexpr float kPipGap = 28.0f;
constexpr float kPipsY = -64.0f;
constexpr unsigned kPipHollow = 0x90A4AE;

// The picture of an element's item at a chain step, and the element's colour.
struct ItemLook {
    std::string sprite;
    unsigned color;
};

ItemLook LookOf(const LooksDef& looks, TileType tileType, int step) {
    const ElementLookDef* look = looks.Find(tileType);
    if (!look) return {sprites::kCircle, 0x90A4AE};
    if (step < 0 || static_cast<size_t>(step) >= look->steps.size())
        return {look->symbol, look->color};
    return {look->steps[static_cast<size_t>(step)], look->color};
}

// A user-interface child filling its parent.
GameObject& Stretched(Scene& scene, const std::string& name, Transform& parent) {
    GameObject& object = CreateUiObject(scene, name, &parent);
    RectTransform& rect = *object.GetComponent<RectTransform>();
    rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f));
    rect.SetSizeDelta(glm::vec2(0.0f));
    return object;
}

Image& SizedImage(Scene& scene, const std::string& name, Transform& parent, glm::vec2 size,
                  glm::vec2 at, const std::string& sprite, unsigned color, float alpha = 1.0f) {
    GameObject& object = CreateUiObject(scene, name, &parent);
    RectTransform& rect = *object.GetComponent<RectTransform>();
    rect.SetLayout(rect.anchorMin(), rect.anchorMax(), rect.pivot(), size, at);
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = UiColor(color, alpha);
    image.preserveAspect = true;
    return image;
}

// ---- The map and the level templates ----

glm::vec3 AreaCentre(const MapDef& map, const AreaDef& area) {
    glm::vec3 sum(0.0f);
    for (const HexDef& hex : area.hexes) sum += map.Position(hex);
    return area.hexes.empty() ? sum : sum / static_cast<float>(area.hexes.size());
}

void AddMap(Scene& scene, const MapDef& map, GameObject& root, LevelInfo& level) {
    for (const AreaDef& areaDef : map.areas) {
        GameObject& area = scene.CreateObject(areaDef.name, &root.transform());
        level.areaList.push_back(&area);
        for (const HexDef& hex : areaDef.hexes) {
            GameObject& hexagon = scene.CreateObject(
                "Hexagon " + std::to_string(hex.col) + "," + std::to_string(hex.row),
                &area.transform());
            hexagon.tag = "Land";
            hexagon.layer = kLandLayer;
            hexagon.transform().SetLocalPosition(map.Position(hex));
            TileInformation& tile = hexagon.AddComponent<TileInformation>();
            tile.type = hex.type;
        }
    }
}

// Where the play view of level `l` of a state stands.
glm::vec3 LevelCamera(const Tuning& tuning, const StateDef& stateDef, size_t l) {
    const MapDef& map = stateDef.map;
    const LevelDef& def = stateDef.levels[l];
    if (def.hasCameraPos || map.areas.empty()) return def.cameraPos;
    // A level past the map's last area plays that area (see LevelInfo).
    const AreaDef& area = map.areas[std::min(l, map.areas.size() - 1)];
    return AreaCentre(map, area) + tuning.playCameraOffset;
}

// The template of level `l` of a state: its values and the whole map of the state.
LevelInfo& BuildLevel(Scene& scene, const GameData& data, const StateDef& stateDef, size_t l) {
    const MapDef& map = stateDef.map;
    // The pan bounds of this state's map (the camera's own are the first state's).
    glm::vec2 low(0.0f), high(0.0f);
    bool any = false;
    for (const AreaDef& area : map.areas) {
        for (const HexDef& hex : area.hexes) {
            const glm::vec3 p = map.Position(hex);
            low = any ? glm::min(low, glm::vec2(p.x, p.z)) : glm::vec2(p.x, p.z);
            high = any ? glm::max(high, glm::vec2(p.x, p.z)) : glm::vec2(p.x, p.z);
            any = true;
        }
    }
    const Tuning& tuning = data.tuning;
    const glm::vec2 offset(tuning.playCameraOffset.x, tuning.playCameraOffset.z);
    const LevelDef& def = stateDef.levels[l];
    GameObject& root = scene.CreateTemplate(stateDef.name + " level " + std::to_string(l + 1));
    LevelInfo& level = root.AddComponent<LevelInfo>();
    level.elmentsInLevel = def.elementsInLevel;
    level.cardsPerStar = def.cardsPerStar;
    level.camFOV = def.camFOV;
    level.levelElementIDs = def.elementIds;
    level.hasPanBounds = any;
    level.panMin = low + offset - glm::vec2(tuning.panMargin);
    level.panMax = high + offset + glm::vec2(tuning.panMargin);
    level.hexRadius = map.hexRadius;
    AddMap(scene, map, root, level);
    level.cameraPos = LevelCamera(tuning, stateDef, l);
    // The view the level's camera comes from: the previous level's; the first
    // level has no area before it and starts from its own view.
    level.previousAreaCam = l == 0 ? level.cameraPos : LevelCamera(tuning, stateDef, l - 1);
    return level;
}

// Every state with its number of levels; of the level templates (a whole map
// each) only the one this load plays, and another only when asked.
void BuildLevels(SceneContext& context) {
    if (!context.levels) return;
    LevelGenerator& levels = *context.levels;
    for (const StateDef& stateDef : context.data.states) {
        State state;
        state.ID = stateDef.id;
        state.levelCount = static_cast<int>(stateDef.levels.size());
        levels.stateList.push_back(std::move(state));
    }
    Scene& scene = context.scene;
    const GameData& data = context.data;
    levels.buildLevel = [&scene, &data](size_t state, size_t level) -> LevelInfo* {
        if (state >= data.states.size() || level >= data.states[state].levels.size())
            return nullptr;
        return &BuildLevel(scene, data, data.states[state], level);
    };
    levels.MoveOnFromAFinishedState();
    const int state = levels.StateIndexOf(GamePreferences::GetState(levels.engine()));
    if (state >= 0) {
        const int count = levels.stateList[static_cast<size_t>(state)].levelCount;
        levels.LevelOf(
            state, LevelGenerator::LevelToSpawn(GamePreferences::GetLevel(levels.engine()), count));
    }
}

// ---- The merge board ----

Image& SlotLook(Scene& scene, const char* name, unsigned color) {
    GameObject& look = scene.CreateTemplate(name);
    look.AddComponent<RectTransform>();
    Image& image = look.AddComponent<Image>();
    image.sprite = sprites::kRoundedRect;
    image.type = ImageType::Sliced;
    image.color = UiColor(color);
    return image;
}

void BuildSlots(SceneContext& context, GameObject& background) {
    Scene& scene = context.scene;
    Image& normal = SlotLook(scene, "SlotNormalLook", kSlotNormal);
    Image& red = SlotLook(scene, "SlotRedLook", kSlotRed);
    for (int i = 0; i < kSlots; ++i) {
        GameObject& slot =
            CreateUiObject(scene, "MergePos[" + std::to_string(i) + "]", &background.transform());
        slot.tag = "MergePos";
        RectTransform& rect = *slot.GetComponent<RectTransform>();
        const float x = (static_cast<float>(i % kColumns) + 0.5f) / static_cast<float>(kColumns);
        const glm::vec2 anchor(x, kRowHeights[i / kColumns]);
        rect.SetAnchors(anchor, anchor);
        rect.SetSizeDelta(glm::vec2(kSlotSize));
        rect.SetAnchoredPosition(glm::vec2(0.0f));
        Image& image = slot.AddComponent<Image>();
        image.sprite = normal.sprite;
        image.type = normal.type;
        image.color = normal.color;
        BoxCollider2D& trigger = slot.AddComponent<BoxCollider2D>();
        trigger.isTrigger = true;
        trigger.size = glm::vec2(kSlotSize);
        MergePositionController& position = slot.AddComponent<MergePositionController>();
        position.ID = i;
        position.normalPos = &normal;
        position.redPos = &red;
        context.merge->mergePosControllerList.push_back(&position);
    }
}

// The pips of a chain step: `length` of them, the first `step + 1` filled.
void AddPips(Scene& scene, Transform& shape, int step, int length, unsigned filled) {
    GameObject& pips = CreateUiObject(scene, "pips", &shape);
    pips.GetComponent<RectTransform>()->SetSizeDelta(glm::vec2(kPipGap * length, kPipSize));
    pips.GetComponent<RectTransform>()->SetAnchoredPosition(glm::vec2(0.0f, kPipsY));
    for (int i = 0; i < length; ++i) {
        const bool reached = i <= step;
        const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(length - 1)) * kPipGap;
        SizedImage(scene, reached ? "pip filled" : "pip hollow", pips.transform(),
                   glm::vec2(kPipSize), glm::vec2(x, 0.0f),
                   reached ? sprites::kCircle : sprites::kHollow, reached ? filled : kPipHollow)
            .raycastTarget = false;
    }
}

// One step of an element's chain as an item template: the step's own picture
// in the element's colour over its chain position; the last item sits on a
// white disc inside a gold rim with a glow, so no earlier step looks like it.
ItemController& BuildItem(Scene& scene, const LooksDef& looks, const ElementDef& def, int step,
                          bool last) {
    const ItemLook look = LookOf(looks, def.tileType, step);
    const int length = static_cast<int>(def.chain.size());
    GameObject& root = scene.CreateTemplate(def.name + " item " + std::to_string(step) + " " +
                                            def.chain[static_cast<size_t>(step)]);
    root.layer = kItemLayer;
    root.AddComponent<RectTransform>().SetSizeDelta(glm::vec2(kItemSize));
    ItemController& item = root.AddComponent<ItemController>();
    item.ID = step;
    item.ignoreMe = ~(1u << kLandLayer);

    PointerHandlers& handlers = root.AddComponent<PointerHandlers>();
    handlers.onPointerDown.Add(item, &ItemController::MouseDownFunc);
    handlers.onDrag.Add(item, &ItemController::DragingMouseFunc);
    handlers.onPointerUp.Add(item, &ItemController::MouseUpFunc);
    BoxCollider2D& trigger = root.AddComponent<BoxCollider2D>();
    trigger.isTrigger = true;
    trigger.size = glm::vec2(kItemTriggerSize);
    root.AddComponent<Rigidbody2D>().isKinematic = true;

    GameObject& shape = CreateUiObject(scene, "shape", &root.transform());
    shape.GetComponent<RectTransform>()->SetSizeDelta(glm::vec2(kItemSize));
    item.shape = &shape;
    if (!last) {
        // Later steps are a little larger too, but the picture tells them apart.
        const float size = kBaseShapeSize + kShapeGrowth * static_cast<float>(step);
        SizedImage(scene, "picture", shape.transform(), glm::vec2(size), glm::vec2(0.0f, 12.0f),
                   look.sprite, look.color);
    } else {
        // The press on a last item reaches it through this box, not the UI events.
        BoxCollider& box = root.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = glm::vec3(kItemSize);
        const glm::vec2 centre(0.0f, 10.0f);
        SizedImage(scene, "glow", shape.transform(), glm::vec2(kLastGlowSize), centre,
                   sprites::kGlow, kGlowColor, 0.8f);
        SizedImage(scene, "disc", shape.transform(), glm::vec2(kLastDiscSize), centre,
                   sprites::kCircle, 0xFFFFFF);
        SizedImage(scene, "rim", shape.transform(), glm::vec2(kLastDiscSize * 1.12f), centre,
                   sprites::kRing, kGold);
        // One body per element level: the picture, with a star for each level above 0.
        for (int level = 0; level < 3; ++level) {
            GameObject& body =
                CreateUiObject(scene, "level " + std::to_string(level), &shape.transform());
            body.GetComponent<RectTransform>()->SetSizeDelta(glm::vec2(kItemSize));
            SizedImage(scene, "picture", body.transform(), glm::vec2(kLastShapeSize),
                       glm::vec2(0.0f, 12.0f), look.sprite, look.color);
            for (int star = 0; star < level; ++star) {
                SizedImage(scene, "star", body.transform(), glm::vec2(40.0f),
                           glm::vec2(58.0f - 36.0f * static_cast<float>(star), 62.0f),
                           sprites::kStar, kAccent);
            }
            body.SetActive(level == 0);
            item.shapesList.push_back(&body);
        }
    }
    // On the last item's red slot the pips are white.
    AddPips(scene, shape.transform(), step, length, last ? 0xFFFFFF : look.color);
    return item;
}

// The item templates of an element's chain are made when the game first asks
// for them (the elements a level plays), not at every start for all.
void BuildItemChains(SceneContext& context) {
    Scene& scene = context.scene;
    const GameData& data = context.data;
    context.merge->buildItems = [&scene, &data](MergeGamePlay& merge, Element& element) {
        for (const ElementDef& def : data.elements) {
            if (def.id != element.ID) continue;
            element.itemsList.clear();
            const int length = static_cast<int>(def.chain.size());
            for (int step = 0; step < length; ++step) {
                ItemController& item = BuildItem(scene, data.looks, def, step, step == length - 1);
                element.itemsList.push_back(&item);
                merge.allItemAvailableList.push_back(&item);
            }
        }
    };
}

void BuildBoardPanel(SceneContext& context) {
    GameObject* panel = context.ui ? context.ui->mergePosPanel.even_if_destroyed() : nullptr;
    if (!panel) {
        Log::Write("The merge board has no panel to stand in");
        return;
    }
    Scene& scene = context.scene;
    MergeGamePlay& merge = *context.merge;

    GameObject& background = Stretched(scene, "MergeGameBG", panel->transform());
    Image& board = background.AddComponent<Image>();
    board.sprite = sprites::kRoundedRect;
    board.type = ImageType::Sliced;
    // Nearly opaque, as the other panels: the map under the board does not
    // show between its slots, where it made the items hard to read.
    board.color = UiColor(kBoardColor, 0.9f);
    MergeGameBG& pan = background.AddComponent<MergeGameBG>();
    pan._cameraManager = context.camera;
    PointerHandlers& handlers = background.AddComponent<PointerHandlers>();
    handlers.onPointerDown.Add(pan, &MergeGameBG::MouseDownFunc);
    handlers.onPointerUp.Add(pan, &MergeGameBG::MouseUpFunc);

    BuildSlots(context, background);
    // The holders share the background's rectangle, so an item's local position
    // under them is its slot's local position.
    merge.itemHolderTransform = &Stretched(scene, "ItemHolder", panel->transform());
    merge.selectedItemTransform = &Stretched(scene, "SelectedItem", panel->transform());
}

// ---- The arrow over the area ----

// A marker, not a thing on the land: it floats high over the area, where the
// sun would throw its shadow onto other hexagons, a dark blot with no caster
// beside it, so it casts none.
GameObject& BuildArrow(Scene& scene, const Tuning& tuning) {
    GameObject& root = scene.CreateTemplate("ArrowAboveArea");
    // Its top leans towards the menu's view, square to the line of sight, so
    // that the arrow shows its whole length rather than the disc of its head.
    root.transform().SetLocalEulerAngles(glm::vec3(90.0f - tuning.menuCameraEuler.x, 0.0f, 0.0f));
    const glm::vec4 color = MeshRenderer::FromSrgb(kAccent);
    GameObject& head = scene.CreateObject("head", &root.transform());
    head.transform().SetLocalScale(glm::vec3(1.3f));
    head.transform().SetLocalEulerAngles(glm::vec3(180.0f, 0.0f, 0.0f));  // points down
    MeshRenderer& cone = head.AddComponent<MeshRenderer>();
    cone.mesh = MeshKind::Cone;
    cone.color = color;
    cone.castShadow = false;
    GameObject& shaft = scene.CreateObject("shaft", &root.transform());
    shaft.transform().SetLocalPosition(glm::vec3(0.0f, 1.4f, 0.0f));
    shaft.transform().SetLocalScale(glm::vec3(0.45f, 1.6f, 0.45f));
    MeshRenderer& cylinder = shaft.AddComponent<MeshRenderer>();
    cylinder.mesh = MeshKind::Cylinder;
    cylinder.color = color;
    cylinder.castShadow = false;
    return root;
}

}  // namespace

void BuildBoard(SceneContext& context) {
    if (!context.merge) return;
    MergeGamePlay& merge = *context.merge;
    const Tuning& tuning = context.data.tuning;
    merge.mergeTutorialElementID = tuning.mergeTutorialElementID;
    merge.numberOfItemInMergeTutorial = tuning.numberOfItemInMergeTutorial;
    merge.offsetLastItemUI = tuning.offsetLastItemUI;
    merge.upgradeElementPriceRate = tuning.upgradeElementPriceRate;
    merge.neighborChangeSpeed = tuning.neighborChangeSpeed;
    merge.offsetFinalItemOverLand = tuning.offsetFinalItemOverLand;

    BuildLevels(context);
    BuildItemChains(context);
    BuildBoardPanel(context);
    merge.arrowAboveAreaPrefab = &BuildArrow(context.scene, tuning);
}

}  // namespace hex::content
