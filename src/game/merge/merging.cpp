// Merging two equal items into the next item of their chain, and lifting the
// held item above the others.

#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/services/game_manager.h"

namespace hex {

// Frees the moving item's slot, destroys both items and creates their successor in the slot of the
// item that stayed put.
void MergeGamePlay::MergeItem(ItemController& _movingItem, ItemController& _newItem) {
    _canHoldNewItem = true;
    int elementID = -1;
    if (MergePositionController* from = _movingItem.currentPositionController.even_if_destroyed()) {
        // Read before the record is reset to -1 below, because the new item needs the element.
        elementID = from->currentElementID;
        from->isEmpty = true;
        from->SetCurrentItemController(nullptr, -1);
    }
    // Two items with ID 2 make one with ID 3.
    const int newID = _movingItem.ID + 1;
    MergePositionController* destination = _newItem.currentPositionController.even_if_destroyed();
    scene().Destroy(_movingItem.gameObject());
    scene().Destroy(_newItem.gameObject());
    // The successor is placed before the refill of the board starts.
    if (destination) CreateNewItem(true, *destination, elementID, newID, false, false);
    StartCoroutine(FillMergePositions());
    // The tutorial counts as finished only once no guided merges remain, and is marked just once.
    if (!IsMergeTutorialDone() && numberOfItemInMergeTutorial == 0) SetMergeTutorialDone();
    if (GameManager* game = GameManager::instance.get()) game->VibrateMedium();
}

// Moves the item between the two holders; if the chosen one is gone, its parent stays unchanged.
void MergeGamePlay::ToggleSelectItem(bool select, ItemController& item) {
    const Ref<GameObject>& parent = select ? selectedItemTransform : itemHolderTransform;
    if (GameObject* holder = parent.if_alive())
        item.transform().SetParent(&holder->transform(), true);
}

}  // namespace hex
