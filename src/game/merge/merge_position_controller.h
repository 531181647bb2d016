#pragma once
// One slot of the merge board: a user-interface image with a 2D trigger, on an
// object tagged "MergePos".

#include "platform/core/object.h"

namespace hex {

class Image;
class ItemController;

class MergePositionController : public Component {
public:
    int ID = 0;                                 // authored number, for the lookups by slot number
    bool isEmpty = true;                        // the slot holds no item
    int currentElementID = -1;                  // element of the item in the slot, -1 when none
    Ref<Image> normalPos;                       // background for an ordinary item
    Ref<Image> redPos;                          // background for a last item
    Ref<ItemController> currentItemController;  // the item in the slot, or empty

    // A slot starts empty.
    void Awake() override;
    // Shows the ordinary background.
    void Start() override;

    // Records the item in the slot (an absent item empties the record) and its
    // element; the slot's isEmpty is the caller's to set.
    void SetCurrentItemController(const Ref<ItemController>& item, int elementID);
    // Gives the slot's own image the look of redPos (a last item rests here) or normalPos.
    void ToggleImagePos(bool isRed);
};

}  // namespace hex
