// An item of the merge board: its body, the tutorial filter, and the ordinary
// item's pointer handlers with the 2D trigger that finds its merge target.

#include "game/merge/item_controller.h"

#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/physics/collider2d.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace hex {

// itemControllerToMergeWith keeps its old value here. That does no harm, because MouseUpFunc reads
// it only when canMerge is set as well.
void ItemController::OnEnable() {
    _mergeGamePlay = MergeGamePlay::instance.get();
    if (GameObject* body = shape.even_if_destroyed())
        initialShapeScale = body->transform().localScale();
    rectTransform = gameObject().GetComponent<RectTransform>();
    isDraging = false;
    canMerge = false;
    canMoveToLand = false;
    canDrag = true;
}

// The pulse grows the body to 1.1 times its rest scale in 0.15 s and shrinks it back in 0.1 s. It
// starts by restoring the rest scale, so a pulse that was cut short cannot leave the body
// enlarged.
void ItemController::ToggleShape(bool enable, bool withAnim) {
    GameObject* body = shape.if_alive();
    if (!body) return;
    body->SetActive(enable);
    if (!withAnim || !enable) return;
    body->transform().SetLocalScale(initialShapeScale);
    Tweens& tweens = engine().Get<Tweens>();
    const glm::vec3 rest = initialShapeScale;
    Ref<GameObject> target(body);
    tweens.Scale(*body, rest * 1.1f, 0.15f)
        .SetEase(Ease::InBounce)
        .OnComplete([&tweens, target, rest] {
            // The item can go away during the first tween, so the callback holds a checked
            // reference to the body and a copy of the scale instead of this.
            if (target) tweens.Scale(*target, rest, 0.1f).SetEase(Ease::Linear);
        });
}

void ItemController::SetShapeForLastItem(int id) {
    // A negative id becomes 0. An id past the end matches no index, so with three bodies an id of
    // 5 hides them all.
    const size_t shown = static_cast<size_t>(id < 0 ? 0 : id);
    for (size_t i = 0; i < shapesList.size(); ++i) {
        if (GameObject* body = shapesList[i].even_if_destroyed()) body->SetActive(i == shown);
    }
}

bool ItemController::PassesTutorialFilter() const {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    // With no controller the filter lets the item through, so each handler tests the controller
    // itself.
    if (!game || game->IsMergeTutorialDone()) return true;
    const MergePositionController* slot = currentPositionController.even_if_destroyed();
    return slot && slot->currentElementID == game->mergeTutorialElementID &&
           ID == game->mergeTutorialItemId;
}

glm::vec3 ItemController::PointerWorldPoint() const {
    const Camera* camera = Camera::main();
    const Input* input = engine().Find<Input>();
    if (!camera || !input) return transform().position();
    return camera->ScreenToWorldPoint(glm::vec3(input->pointerPosition(), mZCoord));
}

void ItemController::TakePointerOffset() {
    const glm::vec3 position = transform().position();
    // The depth has to be set before the offset, because PointerWorldPoint reads mZCoord. With the
    // item at x = 5 and the pointer at x = 4.8, the offset is 0.2, and a pointer dragged to 6 puts
    // the item at 6.2 instead of centring it on the pointer.
    if (const Camera* camera = Camera::main()) mZCoord = camera->WorldToScreenPoint(position).z;
    mOffset = position - PointerWorldPoint();
}

void ItemController::MouseDownFunc() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || isDraging) return;
    if (!game->canDragItems || !game->isMergeGameOn || !game->_canHoldNewItem) return;
    if (isThisLastItem || !PassesTutorialFilter()) return;
    if (!game->IsMergeTutorialDone()) game->ToggleMergeTutorialHand(false);
    // This flag is the lock that lets one item be held at a time. A plain click frees it at
    // release, and a failed drop frees it once the item is back home.
    game->_canHoldNewItem = false;
    ToggleShape(true, true);
    TakePointerOffset();
    game->ToggleSelectItem(true, *this);
    canDrag = true;
}

void ItemController::DragingMouseFunc() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || !game->canDragItems || isThisLastItem || !game->isMergeGameOn || !canDrag) return;
    if (!PassesTutorialFilter()) return;
    // Set by the first drag event and not by the press, which is how MouseUpFunc tells a click
    // from a drop.
    isDraging = true;
    GameObject& moved = rectTransform ? rectTransform->gameObject() : gameObject();
    moved.transform().SetPosition(PointerWorldPoint() + mOffset);
    game->playerDragingItem = true;
}

void ItemController::MouseUpFunc() {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (!game || !PassesTutorialFilter() || isThisLastItem) return;
    const bool tutorialDone = game->IsMergeTutorialDone();
    ItemController* partner = itemControllerToMergeWith.if_alive();
    if (!isDraging) {
        game->_canHoldNewItem = true;
        game->ToggleSelectItem(false, *this);
        if (!tutorialDone) game->ToggleMergeTutorialHand(true);
    } else if (canMerge && partner) {
        // The lock is not freed in this branch. The lines after the branches still write to this
        // item, so MergeItem must not free its memory before returning.
        game->MergeItem(*this, *partner);
    } else {
        if (!tutorialDone) game->ToggleMergeTutorialHand(true);
        const MergePositionController* slot = currentPositionController.even_if_destroyed();
        // An item without a slot gets its own position as home. The tween then moves nothing, but
        // its completion still frees the lock.
        const glm::vec3 home = slot ? slot->transform().position() : transform().position();
        Ref<MergeGamePlay> owner(game);
        Ref<ItemController> self(this);
        engine()
            .Get<Tweens>()
            .Move(gameObject(), home, 0.1f)
            .SetEase(Ease::Linear)
            .OnComplete([owner, self] {
                if (!owner || !self) return;
                // Freed only on arrival, so no other item can be picked up while this one is
                // flying back.
                owner->_canHoldNewItem = true;
                owner->ToggleSelectItem(false, *self);
            });
    }
    // From here OnTriggerStay2D ignores the slots that the item crosses on its way home.
    isDraging = false;
    game->playerDragingItem = false;
    canDrag = false;
}

void ItemController::OnTriggerStay2D(Collider2D& other) {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (isThisLastItem || other.gameObject().tag != "MergePos" || !isDraging) return;
    if (!game || !game->isMergeGameOn) return;
    const MergePositionController* target =
        other.gameObject().GetComponent<MergePositionController>();
    const MergePositionController* own = currentPositionController.even_if_destroyed();
    // The item's own slot is ruled out because its occupant would always equal the dragged item.
    if (!target || target->isEmpty || target == own || !own) return;
    const ItemController* targetItem = target->currentItemController.if_alive();
    const ItemController* ownItem = own->currentItemController.even_if_destroyed();
    if (!targetItem || !ownItem) return;
    // Both the element and the chain step must match: step 1 of element 2 merges with another step
    // 1 of element 2, not with step 2. A mismatch leaves an earlier match in place.
    if (target->currentElementID == own->currentElementID && targetItem->ID == ownItem->ID) {
        canMerge = true;
        itemControllerToMergeWith = target->currentItemController;
    }
}

// Leaving any slot drops the match, even if that slot was not the target. If the item is still
// being dragged over its partner, the next OnTriggerStay2D call sets the match again.
void ItemController::OnTriggerExit2D(Collider2D& other) {
    MergeGamePlay* game = _mergeGamePlay.if_alive();
    if (isThisLastItem || other.gameObject().tag != "MergePos") return;
    if (!game || !game->isMergeGameOn || !canMerge) return;
    canMerge = false;
    itemControllerToMergeWith = nullptr;
}

}  // namespace hex
