// The final item over land and the land choice: the preview while a last item
// hovers over a hexagon, and the confirm and reject of the dropped item.

#include <string>

#include "game/land/land_detector.h"
#include "game/land/land_support.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/services/game_manager.h"
#include "game/services/sound_manager.h"
#include "game/ui/ui_controller.h"
#include "platform/core/log.h"
#include "platform/fx/outline.h"
#include "platform/physics/collider.h"

namespace hex {
namespace {

void SetOutline(const Ref<TileInformation>& tile, bool on) {
    if (tile) Outline::SetOnIn(tile->gameObject(), on);
}

// Spawns an effect template at a place; a missing template spawns nothing.
void SpawnEffect(Scene& scene, const Ref<GameObject>& effect, const glm::vec3& position) {
    if (effect.even_if_destroyed()) land::SpawnAt(scene, *effect, position);
}

// A copy of the land detector template at `position`, told what it is for.
GameObject* SpawnDetector(Scene& scene, const Ref<GameObject>& prefab, const glm::vec3& position,
                          bool isItemConfirmed) {
    if (!prefab.even_if_destroyed()) {
        Log::Write("MergeGamePlay: no landDetectorPrefab, no land detector spawned");
        return nullptr;
    }
    GameObject& detector = land::SpawnAt(scene, *prefab, position);
    if (auto* land = detector.GetComponent<LandDetector>()) land->isItemConfirmed = isItemConfirmed;
    return &detector;
}

}  // namespace

void MergeGamePlay::CreateFinalItem(int elementID, TileInformation& tileInfo) {
    _currenTileInfoToChangeLand = &tileInfo;

    Element* element = GetElement(elementID);
    if (!element) return;  // the lookup has said so in the log
    const int level = GetElementLevel(element->tileType);
    const auto& shapes = FinalShapesOf(*element);
    if (level < 0 || level >= static_cast<int>(shapes.size()) ||
        !shapes[level].even_if_destroyed()) {
        Log::Write("CreateFinalItem: element " + std::to_string(elementID) +
                   " has no final shape for level " + std::to_string(level));
        return;
    }
    const glm::vec3 target = tileInfo.transform().position();
    GameObject& finalItem =
        land::SpawnAt(scene(), shapes[level]->gameObject(), target + offsetFinalItemOverLand);
    _currentFinalObject = &finalItem;

    const glm::vec3 scale = finalItem.transform().localScale();
    finalItem.transform().SetLocalScale(glm::vec3(0.0f));
    land::TweensOf(*this).Scale(finalItem, scale, 0.2f).SetEase(Ease::OutBounce);

    _currentDetectorLandSize = element->DetectorSize;
    if (GameObject* detector = SpawnDetector(scene(), landDetectorPrefab, target, false)) {
        detector->transform().SetLocalScale(glm::vec3(_currentDetectorLandSize));
        engine().DestroyAfter(*detector, 0.5);
    }

    Outline::SetOnIn(tileInfo.gameObject(), true);
}

void MergeGamePlay::DestroyFinalItem(TileInformation* tileInfo, bool withAnim) {
    if (!_currentFinalObject) return;
    GameObject& finalItem = *_currentFinalObject;
    if (!withAnim) {
        scene().Destroy(finalItem);
    } else {
        if (auto* marker = finalItem.GetComponentInChildren<FinalItemController>()) {
            if (auto* collider = marker->gameObject().GetComponent<Collider>()) {
                collider->SetEnabled(false);
            }
        }
        Ref<GameObject> doomed(&finalItem);
        Scene* owner = &scene();
        land::TweensOf(*this)
            .Scale(finalItem, glm::vec3(0.0f), 0.2f)
            .SetEase(Ease::Linear)
            .OnComplete([owner, doomed] {
                if (doomed) owner->Destroy(doomed.even_if_destroyed());
            });
    }
    if (tileInfo) Outline::SetOnIn(tileInfo->gameObject(), false);
    for (const Ref<TileInformation>& neighbor : _currentNeighborsTileInfo)
        SetOutline(neighbor, false);
    _currentNeighborsTileInfo.clear();
}

void MergeGamePlay::ChangeLand(TileInformation* /*thisTileInfo*/, ItemController& itemController) {
    canDragItems = false;
    _itemControllerToChangeLand = &itemController;
    scene().Destroy(itemController.gameObject());

    // Only a final item that stands now names the land: a stale reference
    // from an earlier drag must not.
    const GameObject* finalItem = _currentFinalObject.if_alive();
    const TileInformation* finalType =
        finalItem ? finalItem->GetComponentInChildren<TileInformation>(true) : nullptr;
    _currentTileTypeToChangeLand = finalType ? finalType->type : TileType::NONE;

    if (MergePositionController* slot =
            itemController.currentPositionController.even_if_destroyed()) {
        slot->ToggleImagePos(false);
    }
    if (UIController* ui = UIController::instance.get()) ui->ToggleLandChoice(true);
}

void MergeGamePlay::ConfirmChangeLand() {
    TileInformation* target = _currenTileInfoToChangeLand.if_alive();
    if (!target || !_itemControllerToChangeLand.even_if_destroyed()) {
        Log::Write("ConfirmChangeLand: no land choice is pending");
        return;
    }
    if (_currentTileTypeToChangeLand == TileType::NONE) {
        // No final item could be shown (its element level has no final shape):
        // nothing is placed, and the item goes back to its slot.
        Log::Write("ConfirmChangeLand: the dropped item shows no land; it returns to its slot");
        RejectChangeLand();
        return;
    }
    const glm::vec3 position = target->transform().position();
    Random& random = land::RandomOf(*this);

    // The burst and dust where the land lands; the hovering final item goes.
    SpawnEffect(scene(), newElementPS, position);
    currentConfirmedTileInfoTransform = &target->gameObject();
    if (random.Range(0, 99) < 50) SpawnEffect(scene(), dustFX, position);
    if (_currentFinalObject) scene().Destroy(*_currentFinalObject);
    _currentFinalObject = nullptr;

    // The target changes at once; a detector then grows over the neighbours and
    // changes each one as it reaches it.
    ChangeLandNow(_currentTileTypeToChangeLand, *target, true, false, false);
    GameObject* detector = SpawnDetector(scene(), landDetectorPrefab, position, true);
    if (_tilesList) {
        for (const Ref<TileInformation>& tile : *_tilesList) SetOutline(tile, false);
    }
    if (detector) {
        Engine* engine = &this->engine();
        Ref<GameObject> grown(detector);
        land::TweensOf(*this)
            .Scale(*detector, glm::vec3(_currentDetectorLandSize), neighborChangeSpeed)
            .SetSpeedBased()
            .SetEase(Ease::InSine)
            .OnComplete([engine, grown] {
                if (grown) engine->DestroyAfter(*grown, 0.15);
            });
    }

    // The flags count for the win at once, before the spread arrives.
    target->isLandChanged = true;
    for (const Ref<TileInformation>& neighbor : _currentNeighborsTileInfo) {
        if (TileInformation* tile = neighbor.even_if_destroyed()) tile->isChangedByNeighbor = true;
    }

    // The land choice closes and the item's slot empties.
    if (UIController* ui = UIController::instance.get()) ui->ToggleLandChoice(false);
    if (MergePositionController* slot =
            _itemControllerToChangeLand->currentPositionController.even_if_destroyed()) {
        slot->SetCurrentItemController(nullptr, -1);
        slot->isEmpty = true;
    }
    _itemControllerToChangeLand = nullptr;

    // Then the win check, a new item for the board, and the confirm's feedback.
    CheckWinning();
    _canHoldNewItem = true;
    _currentTileTypeToChangeLand = TileType::NONE;
    StartCoroutine(FillMergePositions());
    if (GameManager* game = GameManager::instance.get()) game->VibrateMedium();
    canDragItems = true;
    CreateAmbientFX();
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlaySound("confirm");
}

void MergeGamePlay::RejectChangeLand() {
    TileInformation* target = _currenTileInfoToChangeLand.if_alive();
    ItemController* item = _itemControllerToChangeLand.even_if_destroyed();
    if (!target || !item) {
        Log::Write("RejectChangeLand: no land choice is pending");
        return;
    }
    if (_currentFinalObject) scene().Destroy(*_currentFinalObject);
    _currentFinalObject = nullptr;

    if (const TileData* visual = target->gameObject().GetComponentInChildren<TileData>()) {
        ChangeLandNow(visual->type, *target, target->isChangedByNeighbor, false, false);
    } else {
        Log::Write("RejectChangeLand: hexagon " + std::to_string(target->ID) +
                   " has no land visual to rebuild");
    }
    for (const Ref<TileInformation>& neighbor : _currentNeighborsTileInfo)
        SetOutline(neighbor, false);
    _currentNeighborsTileInfo.clear();

    _currenTileInfoToChangeLand = nullptr;
    if (UIController* ui = UIController::instance.get()) ui->ToggleLandChoice(false);

    if (MergePositionController* slot = item->currentPositionController.even_if_destroyed()) {
        CreateNewItem(false, *slot, slot->currentElementID, item->ID, false, false);
    }
    _itemControllerToChangeLand = nullptr;
    _currentTileTypeToChangeLand = TileType::NONE;
    _canHoldNewItem = true;
    canDragItems = true;
}

}  // namespace hex
