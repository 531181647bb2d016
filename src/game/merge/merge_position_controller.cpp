/*
 * Keeps one slot's record of its item and element, and its background look. Recording a live item
 * links both ways, slot to item and item to slot, while isEmpty is left alone after Awake.
 */
#include "game/merge/merge_position_controller.h"

#include "game/merge/item_controller.h"
#include "platform/ui/widgets.h"

namespace hex {

void MergePositionController::Awake() {
    isEmpty = true;
    currentElementID = -1;
}

void MergePositionController::Start() {
    ToggleImagePos(false);
}

void MergePositionController::SetCurrentItemController(const Ref<ItemController>& item,
                                                       int elementID) {
    if (ItemController* live = item.if_alive()) {
        currentItemController = live;
        live->currentPositionController = this;
    } else {
        currentItemController = nullptr;
    }
    currentElementID = elementID;
}

void MergePositionController::ToggleImagePos(bool isRed) {
    Image* own = gameObject().GetComponent<Image>();
    const Image* look = isRed ? redPos.even_if_destroyed() : normalPos.even_if_destroyed();
    // Copying needs both images, and is pointless when the look is the slot's own image.
    if (!own || !look || own == look) return;
    own->sprite = look->sprite;
    own->color = look->color;
    own->type = look->type;
    own->borderScale = look->borderScale;
}

}  // namespace hex
