#pragma once
// A small headless game for the board, level and tutorial tests: the engine
// services, a camera looking down at a three-area map, a camera-space canvas
// with the board panel, and the controllers. The board, the item chains, the
// level templates and the arrow are made by the real board builder; the land
// looks are plain templates named after what they show, so a test can read
// which look a hexagon got from its visual's name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/content/game_data.h"
#include "game/content/scene_context.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/services/game_manager.h"
#include "game/ui/ui_controller.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/input/pointer_colliders.h"
#include "platform/physics/physics.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_events.h"
#include "platform/ui/widgets.h"

namespace hex::testing_board {

constexpr double kFrame = 1.0 / 30;

// Element IDs of the test data, in list order.
enum ElementId { kTrees = 0, kWater = 1, kTower = 2, kFarm = 3 };

inline content::ElementDef Def(int id, const char* name, TileType type,
                               std::vector<std::string> chain, bool unlockable) {
    content::ElementDef def;
    def.id = id;
    def.name = name;
    def.tileType = type;
    def.chain = std::move(chain);
    def.unlockable = unlockable;
    return def;
}

// Three areas: a first one of four hexagons (two authored V1, one Water, one
// Trees), then two small ones; three levels, one per area.
inline content::GameData TestData() {
    content::GameData data;
    data.elements = {
        Def(kTrees, "Trees", TileType::Trees, {"seed", "sapling", "tree"}, false),
        Def(kWater, "Water", TileType::Water, {"drop", "bucket", "pond"}, false),
        Def(kTower, "Tower", TileType::WaterStorage, {"pipe", "barrel", "tank", "tower"}, false),
        Def(kFarm, "Farm", TileType::Farm, {"bag", "sprout", "wheat", "field"}, true),
    };
    content::StateDef state;
    state.name = "Test";
    MapDef& map = state.map;
    map.areas = {
        {"First",
         {{0, 0, 0.0f, TileType::V1},
          {1, 0, 0.0f, TileType::V1},
          {2, 0, 0.0f, TileType::Water},
          {1, 1, 0.0f, TileType::Trees}}},
        {"Second",
         {{4, 0, 0.0f, TileType::V1}, {5, 0, 0.0f, TileType::V1}, {4, 1, 0.0f, TileType::V1}}},
        {"Third", {{7, 0, 0.0f, TileType::V1}, {8, 0, 0.0f, TileType::Water}}},
    };
    for (int i = 0; i < 3; ++i) {
        content::LevelDef level;
        level.elementsInLevel = 2 + i;
        level.cardsPerStar = 10 + i;
        level.camFOV = 60.0f;
        state.levels.push_back(level);
    }
    data.states.push_back(state);
    return data;
}

class BoardWorld {
public:
    explicit BoardWorld(content::GameData gameData = TestData()) : data(std::move(gameData)) {
        Log::SetEcho(false);
        Log::Clear();
        engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>());
        engine.Install<Tweens>(engine);
        engine.Install<Physics>(engine);
        engine.Install<Input>(engine);
        engine.Install<UiEvents>(engine);
        engine.Install<PointerColliders>(engine);
        engine.Install<Haptics>(engine);
        engine.random().Seed(7);
    }

    // Builds the scene. Changes to the store or the data made before this count.
    // Without the level generator no level loads: a test sets the level up itself.
    void Build(bool withLevel = true) {
        Scene& scene = engine.scene();
        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<Camera>();
        const glm::vec3 areaCentre(1.3f, 0.0f, 0.4f);
        cameraObject.transform().SetPosition(areaCentre + glm::vec3(0.0f, 11.0f, -8.0f));
        cameraObject.transform().SetLocalEulerAngles(glm::vec3(52.0f, 0.0f, 0.0f));

        Canvas& board = CreateCanvas(scene, "Canvas", RenderMode::ScreenSpaceCamera);
        board.worldCamera = camera;
        board.planeDistance = 1.0f;
        canvas = &board;
        overlay = &CreateCanvas(scene, "Overlay");
        GameObject& hand = CreateUiObject(scene, "Hand", &overlay->transform());
        Image& handImage = hand.AddComponent<Image>();
        handImage.sprite = "hand";
        handImage.raycastTarget =
            false;  // the hand points at items; it must not take their presses
        hand.SetActive(false);

        panel = &CreateUiObject(scene, "mergePosPanel", &board.transform());
        RectTransform& rect = *panel->GetComponent<RectTransform>();
        rect.SetAnchors(glm::vec2(0.0f), glm::vec2(1.0f, 1.0f / 3.0f));
        rect.SetSizeDelta(glm::vec2(0.0f));

        // The interface's fields without its behaviour: the object never wakes.
        GameObject& uiObject = scene.CreateObject("UIController");
        uiObject.SetActive(false);
        ui = &uiObject.AddComponent<UIController>();
        ui->mergePosPanel = panel;

        scene.CreateObject("GameManager").AddComponent<GameManager>();
        merge = &scene.CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>();
        if (withLevel)
            levels = &scene.CreateObject("LevelGenerator").AddComponent<LevelGenerator>();
        for (const content::ElementDef& def : data.elements) {
            Element element;
            element.ID = def.id;
            element.tileType = def.tileType;
            merge->allElementList.push_back(element);
        }
        AddLandLooks();
        merge->tutorialHandTransform = hand.GetComponent<RectTransform>();

        content::SceneContext context{scene,
                                      data,
                                      merge,
                                      ui,
                                      {},
                                      levels,
                                      {},
                                      {},
                                      &board.gameObject(),
                                      &overlay->gameObject()};
        content::BuildBoard(context);
    }

    // Frames of the headless clock.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    void Seconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    Store& store() { return engine.Get<Store>(); }
    Haptics& haptics() { return engine.Get<Haptics>(); }
    Input& input() { return engine.Get<Input>(); }

    MergePositionController& Slot(int i) {
        return *merge->mergePosControllerList.at(static_cast<size_t>(i));
    }
    // The live item resting in a slot, or null.
    ItemController* ItemIn(int i) { return Slot(i).currentItemController.if_alive(); }
    // Live items under both holders.
    int LiveItems() {
        int count = 0;
        for (const Ref<GameObject>& holder :
             {merge->itemHolderTransform, merge->selectedItemTransform}) {
            count += static_cast<int>(holder->GetComponentsInChildren<ItemController>().size());
        }
        return count;
    }
    // Takes an item off the board, as a confirmed land change does.
    void EmptySlot(int i) {
        if (ItemController* item = ItemIn(i)) engine.scene().Destroy(item->gameObject());
        Slot(i).SetCurrentItemController(nullptr, -1);
        Slot(i).isEmpty = true;
    }

    glm::vec2 ScreenOf(const GameObject& object) const {
        return glm::vec2(camera->WorldToScreenPoint(object.transform().position()));
    }
    glm::vec2 SlotScreen(int i) { return ScreenOf(Slot(i).gameObject()); }

    // A press, a drag in a few moves and, after two frames of rest, a release.
    void Drag(glm::vec2 from, glm::vec2 to) {
        input().FeedPointerDown(from);
        Step();
        for (int k = 1; k <= 4; ++k) {
            input().FeedPointerMove(from + (to - from) * (static_cast<float>(k) / 4.0f));
            Step();
        }
        Step(2);
        input().FeedPointerUp(to);
        Step();
    }
    void Tap(glm::vec2 at) {
        input().FeedPointerDown(at);
        Step();
        input().FeedPointerUp(at);
        Step();
    }

    // The name of a hexagon's visual, or "" when it has none.
    static std::string LookOf(const TileInformation& tile) {
        const Transform* visual = tile.transform().GetChild(0);
        return visual ? visual->gameObject().name : std::string();
    }

    content::GameData data;
    Engine engine;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    Canvas* overlay = nullptr;
    GameObject* panel = nullptr;
    UIController* ui = nullptr;
    MergeGamePlay* merge = nullptr;
    LevelGenerator* levels = nullptr;

private:
    TileData& Look(const std::string& name, TileType type) {
        GameObject& root = engine.scene().CreateTemplate(name);
        TileData& look = root.AddComponent<TileData>();
        look.type = type;
        return look;
    }

    void AddLandLooks() {
        MergeGamePlay& m = *merge;
        m.lockedAreaPrefab = &Look("later area", TileType::NONE);
        m.prvlockedAreaPrefab = &Look("earlier area", TileType::NONE);
        for (TileType type :
             {TileType::Water, TileType::V1, TileType::V2, TileType::V3, TileType::Trees}) {
            m.lockedTilesList.push_back(&Look("locked " + TileTypeName(type), type));
        }
        for (TileType type : {TileType::Water, TileType::V1, TileType::V2, TileType::V3}) {
            m.unLockedTilesList.push_back(&Look("land " + TileTypeName(type), type));
        }
        m.peopleHexaList.push_back(&Look("people 0", TileType::V1));
        m.peopleHexaList.push_back(&Look("people 1", TileType::V2));
        for (Element& element : m.allElementList) {
            for (int level = 0; level < 3; ++level) {
                element.tileDataList.push_back(
                    &Look(TileTypeName(element.tileType) + " level " + std::to_string(level),
                          element.tileType));
            }
        }
    }
};

}  // namespace hex::testing_board
