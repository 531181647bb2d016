#pragma once
// One item of the merge board: a user-interface element with a 2D trigger.
// Every template of an element's chain carries one.
//
// Two input paths: an ordinary item takes the UI pointer events of its image
// (MouseDownFunc, DragingMouseFunc, MouseUpFunc, bound in its PointerHandlers);
// a last item takes the press, drag and release of its 3D collider and is
// dragged over the land. Each path ignores the other kind of item.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/object.h"

namespace hex {

class Collider2D;
class MergeGamePlay;
class MergePositionController;
class RectTransform;
class TileInformation;

class ItemController : public Component {
public:
    int ID = 0;                               // step in its element's chain, 0 for the base
    bool isThisLastItem = false;              // the last step of its chain
    Ref<GameObject> shape;                    // the visible body
    std::vector<Ref<GameObject>> shapesList;  // a last item's bodies, one per element level
    glm::vec3 initialLocalPos{0.0f};          // place under the item holder, set at creation
    uint32_t ignoreMe = 0;                    // layers the land ray cast ignores
    glm::vec3 mOffset{0.0f};                  // pointer world point to item, taken at press
    float mZCoord = 0.0f;                     // screen-space depth, taken at press
    bool isDraging = false;                   // being dragged
    bool canMerge = false;                    // over an equal item it can merge with
    bool canMoveToLand = false;               // a last item over the land
    bool canDrag = true;                      // may be picked up
    Ref<MergePositionController> currentPositionController;  // the slot that holds it
    Ref<ItemController> itemControllerToMergeWith;  // the item it would merge with, or empty
    Ref<RectTransform> rectTransform;               // its own rectangle, moved while dragged
    glm::vec3 initialShapeScale{1.0f};              // scale of shape when enabled
    Ref<TileInformation> currentTileInfo;           // hexagon under the shown final item, or empty

    // Takes the merge controller and resets the drag state.
    void OnEnable() override;

    // Shows or hides the body; shown with animation, it pulses once.
    void ToggleShape(bool enable, bool withAnim);
    // Shows the last item's body for an element level (a locked level shows the first).
    void SetShapeForLastItem(int id);

    // The ordinary item's pointer handlers.
    void MouseDownFunc();
    void DragingMouseFunc();
    void MouseUpFunc();

    // The merge target: a slot with an equal item under the dragged item.
    void OnTriggerStay2D(Collider2D& other) override;
    void OnTriggerExit2D(Collider2D& other) override;

    // The last item's press, drag over the land and release.
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

private:
    // While the merge tutorial runs, only its guided items react.
    bool PassesTutorialFilter() const;
    // Takes mZCoord and mOffset from the pointer and the item's position.
    void TakePointerOffset();
    // The pointer's screen position at depth mZCoord, as a world point.
    glm::vec3 PointerWorldPoint() const;
    // The land ray cast of a dragged last item and the final item it shows.
    void ShowFinalItemOverLand();

    Ref<MergeGamePlay> _mergeGamePlay;  // the merge controller, taken when enabled
};

}  // namespace hex
