// The level object: hands the view to the camera, gives every hexagon of the
// map its visual and sets up the merge game for the current area.

#include "game/level/level_info.h"

#include <algorithm>
#include <string>

#include "game/camera/camera_manager.h"
#include "game/merge/merge_game_play.h"
#include "game/model/game_preferences.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/ui/ui_controller.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace hex {
namespace {

bool IsPlainLand(TileType type) {
    return type == TileType::V1 || type == TileType::V2 || type == TileType::V3;
}

TileType PlainLand(int draw) {
    return draw == 0 ? TileType::V1 : (draw == 1 ? TileType::V2 : TileType::V3);
}

// The prism covers the hexagon's ground and the props on it, so the land ray
// cast of a dragged item meets the hexagon the player sees under it.
void FitPrism(TileInformation& hexagon, float radius) {
    HexPrismCollider* prism = hexagon.meshCollider().even_if_destroyed();
    if (!prism) return;
    prism->circumradius = radius;
    prism->height = 1.5f * radius;
    prism->center = glm::vec3(0.0f, 0.2f * radius, 0.0f);
    prism->Refresh();
}

}  // namespace

void LevelInfo::Awake() {
    instance.TakeLatest(*this);
}

void LevelInfo::OnEnable() {
    UIController::OnExitCardPanel.Add(this, [this] { LoadCurrentLand(); });
}

void LevelInfo::OnDisable() {
    UIController::OnExitCardPanel.Remove(this);
}

int LevelInfo::CurrentAreaIndex() const {
    if (areaList.empty()) return -1;
    return std::clamp(levelCurrent, 0, static_cast<int>(areaList.size()) - 1);
}

void LevelInfo::Start() {
    _mergeGamePlay = MergeGamePlay::instance.get();
    levelCurrent = assignedLevel_ >= 0 ? assignedLevel_ : GamePreferences::GetLevel(engine());
    if (areaList.empty()) {
        Log::Write("The level has no area");
    } else if (CurrentAreaIndex() != levelCurrent) {
        Log::Write("Level " + std::to_string(levelCurrent) +
                   " names no area of the map; playing area " + std::to_string(CurrentAreaIndex()));
    }

    if (CameraManager* camera = CameraManager::instance.get()) {
        camera->SetCamera(cameraPos, previousAreaCam, camFOV);
        if (hasPanBounds) {
            camera->min_X = panMin.x;
            camera->max_X = panMax.x;
            camera->min_Z = panMin.y;
            camera->max_Z = panMax.y;
        }
    }
    landsInStage.clear();
    LoadCurrentLand();
    for (const Ref<TileInformation>& tile : landsInStage) {
        TileInformation* hexagon = tile.if_alive();
        if (!hexagon) continue;
        hexagon->AddMeshCollider();
        FitPrism(*hexagon, hexRadius);
    }
    if (MergeGamePlay* game = MergeGamePlay::instance.get()) {
        game->levelElementIDs = levelElementIDs;
        game->InitializeMergeGame(elmentsInLevel, landsInStage, cardsPerStar);
    }
}

void LevelInfo::LoadCurrentLand() {
    MergeGamePlay* game =
        _mergeGamePlay ? _mergeGamePlay.even_if_destroyed() : MergeGamePlay::instance.get();
    landsInStage.clear();
    if (!game) return;
    Random& random = engine().random();
    const int current = CurrentAreaIndex();
    int count = 0;
    for (size_t a = 0; a < areaList.size(); ++a) {
        GameObject* area = areaList[a].if_alive();
        if (!area) continue;
        const int areaIndex = static_cast<int>(a);
        // The visuals change under the hexagons, never the hexagons themselves.
        const std::vector<GameObject*> hexagons = area->transform().children();
        for (GameObject* hexagon : hexagons) {
            TileInformation* tile = hexagon->GetComponent<TileInformation>();
            if (!tile) continue;
            const int id = ++count;
            if (Transform* old = hexagon->transform().GetChild(0))
                scene().Destroy(old->gameObject());

            const TileType saved = game->LoadLandType(id);
            const TileData* look = nullptr;
            if (saved != TileType::NONE) {
                look = game->GetUnlockedTile(saved);
                const int draw = random.Range(0, 2);
                if (IsPlainLand(saved) && draw == 1 && !game->peopleHexaList.empty()) {
                    const int pick =
                        random.Range(0, static_cast<int>(game->peopleHexaList.size()) - 1);
                    look = game->peopleHexaList[static_cast<size_t>(pick)].even_if_destroyed();
                }
            }
            // A saved land with no visual (a number the store should not hold) shows
            // as if it had never been saved, so no hexagon is left without a look.
            if (!look) {
                if (areaIndex < current) {
                    look = game->prvlockedAreaPrefab.even_if_destroyed();
                } else if (areaIndex == current) {
                    TileType type = tile->type;
                    if (type == TileType::V1) type = PlainLand(random.Range(0, 2));
                    look = game->GetLockTiledata(type);
                } else {
                    look = game->lockedAreaPrefab.even_if_destroyed();
                }
            }
            if (look) scene().Instantiate(look->gameObject(), &hexagon->transform());
            if (areaIndex == current) landsInStage.push_back(tile);
            tile->ID = id;
        }
    }
}

}  // namespace hex
