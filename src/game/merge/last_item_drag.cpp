// The last item's path: pressed, dragged and released through its 3D
// collider. Dragged over the map it shows the element's final item above the
// hexagon under it; released after that, it opens the land choice.

#include <cmath>

#include "game/camera/camera_manager.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_information.h"
#include "platform/camera/camera.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

// Prefers the controller's own camera reference and falls back to the global instance; either can
// yield null, so the caller tests the result.
CameraManager* CameraOf(const MergeGamePlay& game) {
    return game._cameraManager ? game._cameraManager.even_if_destroyed()
                               : CameraManager::instance.get();
}

}  // namespace

// Claims the single hold by clearing _canHoldNewItem, so a press on another last item is refused
// until OnMouseUp sets the flag again.
void ItemController::OnMouseDown() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || isDraging) return;
    if (!game->canDragItems || !isThisLastItem || !game->isMergeGameOn || !game->_canHoldNewItem) {
        return;
    }
    if (!game->isDropFinalItemTutorialDone) game->ToggleMergeTutorialHand(false);
    TakePointerOffset();
    game->_canHoldNewItem = false;
}

void ItemController::OnMouseDrag() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || !isThisLastItem || !game->isMergeGameOn || !canDrag || !game->canDragItems) return;
    isDraging = true;
    game->playerDragingItem = true;
    transform().SetPosition(PointerWorldPoint() + mOffset);
    ShowFinalItemOverLand();
}

// Runs on each accepted drag step. The early returns leave the previous hexagon's preview and
// currentTileInfo as they were, so moving on over water or off the land keeps the last hexagon
// that qualified.
void ItemController::ShowFinalItemOverLand() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    Physics* physics = engine().Find<Physics>();
    const Camera* camera = Camera::main();
    if (!game || !physics || !camera) return;
    const glm::vec3 origin = transform().position();
    RaycastHit hit;
    // The direction runs from the camera through the item, so the ray meets what lies behind the
    // item on screen: a camera at (0,10,0) and an item at (0,6,0) give (0,-4,0), straight down.
    // Inverting ignoreMe leaves its layers out of the test.
    if (!physics->Raycast(origin, origin - camera->position(), INFINITY, ~ignoreMe, &hit)) return;
    GameObject& struck = hit.collider->gameObject();
    if (struck.tag != "Land") return;
    TileInformation* tile = struck.GetComponent<TileInformation>();
    // The comparison with currentTileInfo stops the final item from being destroyed and created
    // again on every step over the same hexagon.
    if (!tile || tile->isLandChanged || currentTileInfo == tile || tile->type == TileType::Water) {
        return;
    }
    const MergePositionController* slot = currentPositionController.even_if_destroyed();
    if (!slot) return;
    // The old preview goes first, while currentTileInfo still names the hexagon it belongs to; the
    // next line overwrites that.
    game->DestroyFinalItem(currentTileInfo.even_if_destroyed(), false);
    currentTileInfo = tile;
    ToggleShape(false, false);
    game->CreateFinalItem(slot->currentElementID, *tile);
    canMoveToLand = true;
}

// A release ends in one of three ways: a drag that reached a hexagon hands it to ChangeLand, a
// drag that did not sends the item back, and a press without a drag only resets the shared flags.
void ItemController::OnMouseUp() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || !isThisLastItem) return;
    if (isDraging && canMoveToLand) {
        game->ChangeLand(currentTileInfo.even_if_destroyed(), *this);
        if (!game->isDropFinalItemTutorialDone) {
            game->isDropFinalItemTutorialDone = true;
            if (CameraManager* camera = CameraOf(*game)) camera->ToggleControlCam(true, false);
        }
    } else if (isDraging) {
        engine().Get<Tweens>().LocalMove(gameObject(), initialLocalPos, 0.1f).SetEase(Ease::Linear);
        game->ToggleSelectItem(false, *this);
        ToggleShape(true, true);
        game->DestroyFinalItem(currentTileInfo.even_if_destroyed(), false);
        if (!game->isDropFinalItemTutorialDone) game->ToggleMergeTutorialHand(true);
    }
    game->_canHoldNewItem = true;
    // Cleared only after both branches, since ChangeLand and DestroyFinalItem are given this
    // hexagon.
    currentTileInfo = nullptr;
    isDraging = false;
    game->playerDragingItem = false;
}

}  // namespace hex
