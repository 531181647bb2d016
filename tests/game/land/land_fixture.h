#pragma once
// A headless engine with the land's controllers and the world part of the
// scene built from the shipped data, and a hand-laid grid of hexagons as the
// current area (built the way a level load builds it: a locked look as first
// child, a kinematic trigger prism fitted to the hexagon, an ID).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/camera/camera_manager.h"
#include "game/content/game_data.h"
#include "game/content/scene_context.h"
#include "game/land/land_detector.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/services/game_manager.h"
#include "game/services/sound_manager.h"
#include "game/ui/ui_controller.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/fx/outline.h"
#include "platform/fx/particles.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/services/haptics.h"
#include "platform/store/memory_backend.h"
#include "platform/store/store.h"
#include "platform/tween/tween.h"

namespace hex::landtest {

constexpr double kFrame = 1.0 / 30.0;
// The element of the tests: Trees, unlocked from the start, detector size 3.6.
constexpr int kTrees = 0;
// Water tower: detector size 4.2.
constexpr int kWaterTower = 2;

inline content::GameData LoadShippedData() {
    content::GameData data;
    std::string error;
    EXPECT_TRUE(content::LoadGameData(std::string(HEXLAND_TEST_DATA_DIR), &data, &error)) << error;
    return data;
}

struct LandWorld {
    Engine engine;
    content::GameData data = LoadShippedData();
    Scene& scene = engine.scene();
    MergeGamePlay* game = nullptr;
    UIController* ui = nullptr;
    GameManager* manager = nullptr;
    SoundManager* sound = nullptr;
    GameObject* boardPanel = nullptr;  // the UI's mergePosPanel
    std::vector<Ref<TileInformation>> tiles;

    explicit LandWorld(uint64_t seed = 7) {
        Log::SetEcho(false);
        Log::Clear();
        engine.random().Seed(seed);
        engine.Install<Store>(engine, std::make_unique<MemoryStoreBackend>());
        engine.Install<Tweens>(engine);
        engine.Install<Physics>(engine);
        engine.Install<Input>(engine);
        engine.Install<AudioMixer>();
        engine.Install<Audio>(engine);
        engine.Install<Haptics>(engine);
        engine.Install<Particles>(engine);
        // No guided tutorial: the board's guides are not part of these tests.
        engine.Get<Store>().SetInt("mergeTutorial_", 1);

        manager = &scene.CreateObject("GameManager").AddComponent<GameManager>();
        sound = &scene.CreateObject("SoundManager").AddComponent<SoundManager>();
        CameraManager& camera = scene.CreateObject("CameraManager").AddComponent<CameraManager>();
        game = &scene.CreateObject("MergeGamePlay").AddComponent<MergeGamePlay>();
        ui = &scene.CreateObject("UIController").AddComponent<UIController>();
        boardPanel = &scene.CreateObject("mergePosPanel");
        ui->mergePosPanel = boardPanel;
        for (const content::ElementDef& def : data.elements) {
            Element element;
            element.ID = def.id;
            element.tileType = def.tileType;
            element.DetectorSize = def.detectorSize;
            game->allElementList.push_back(std::move(element));
        }
        content::SceneContext context{scene, data, game, ui, &camera, {}, manager, sound, {}, {}};
        content::BuildWorld(context);
        game->neighborChangeSpeed = data.tuning.neighborChangeSpeed;
        game->offsetFinalItemOverLand = data.tuning.offsetFinalItemOverLand;
        game->isMergeGameOn = true;
    }

    // Lays `rows` x `columns` hexagons on the map grid (the shipped spacing),
    // all of one authored type, as the current area.
    void LayGrid(int rows, int columns, TileType type = TileType::V1) {
        const MapDef& map = data.states.front().map;
        GameObject& area = scene.CreateObject("Area");
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                HexDef def;
                def.col = column;
                def.row = row;
                AddHexagon(area, map.Position(def), type);
            }
        }
        Adopt();
    }

    TileInformation& AddHexagon(GameObject& area, const glm::vec3& position, TileType type) {
        GameObject& hexagon = scene.CreateObject("Hexagone", &area.transform());
        hexagon.tag = "Land";
        hexagon.transform().SetLocalPosition(position);
        TileInformation& tile = hexagon.AddComponent<TileInformation>();
        tile.type = type;
        tile.ID = static_cast<int>(tiles.size()) + 1;
        const TileData* look = game->GetLockTiledata(type);
        EXPECT_NE(look, nullptr) << TileTypeName(type);
        if (look) scene.Instantiate(look->gameObject(), &hexagon.transform());
        tile.AddMeshCollider();
        HexPrismCollider& prism = *tile.meshCollider();
        const float radius = data.states.front().map.hexRadius;
        prism.circumradius = radius;
        prism.height = 1.5f * radius;
        prism.center = glm::vec3(0.0f, 0.2f * radius, 0.0f);
        tiles.emplace_back(&tile);
        return tile;
    }

    // Hands the laid hexagons to the controller as the level's, and runs the
    // first frame (the hexagons clear their flags there).
    void Adopt(int elementsToWin = 3) {
        game->_tilesList = &tiles;
        game->_numberOfElementToWin = elementsToWin;
        game->_currenNumberOfElementToWin = elementsToWin;
        Frame();
        // The interface's first frame shows the main menu; play shows the board.
        boardPanel->SetActive(true);
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    void Seconds(double seconds) { Frame(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

    TileInformation& Tile(int row, int column, int columns) {
        return *tiles[static_cast<size_t>(row * columns + column)];
    }

    // The land visual that stands on a hexagon now (the first shown TileData).
    static const TileData* Visual(const TileInformation& tile) {
        return tile.gameObject().GetComponentInChildren<TileData>();
    }
    static bool Lit(const TileInformation& tile) {
        const Outline* outline = Outline::FindOn(tile.gameObject());
        return outline && outline->isOn();
    }

    // A slot of the board holding a last item of an element, as the drag
    // code leaves them when the item is released over land.
    struct HeldItem {
        MergePositionController* slot;
        ItemController* item;
    };
    HeldItem LastItemInSlot(int elementID, int itemID) {
        GameObject& slotObject = scene.CreateObject("MergePos[0]");
        slotObject.tag = "MergePos";
        auto& slot = slotObject.AddComponent<MergePositionController>();
        GameObject& itemObject = scene.CreateObject("item", &slotObject.transform());
        auto& item = itemObject.AddComponent<ItemController>();
        item.ID = itemID;
        item.isThisLastItem = true;
        item.currentPositionController = &slot;
        slot.SetCurrentItemController(Ref<ItemController>(&item), elementID);
        slot.isEmpty = false;
        game->mergePosControllerList.emplace_back(&slot);
        return {&slot, &item};
    }

    // What the drag code does when a last item shown over `tile` is released.
    HeldItem DropOn(TileInformation& tile, int elementID = kTrees, int itemID = 2) {
        HeldItem held = LastItemInSlot(elementID, itemID);
        game->CreateFinalItem(elementID, tile);
        Frame();  // the preview detector reports its ring
        game->ChangeLand(&tile, *held.item);
        return held;
    }

    int PlaysOf(const std::string& name) const {
        int count = 0;
        for (const PlayRecord& play : engine.Get<Audio>().plays()) count += play.source == name;
        return count;
    }
    int HapticsOf(HapticPreset preset) const {
        int count = 0;
        for (const HapticRecord& r : engine.Get<Haptics>().played()) count += r.preset == preset;
        return count;
    }
};

}  // namespace hex::landtest
