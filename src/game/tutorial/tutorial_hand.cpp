// The pointing hand of the guided tutorials: play, the guided merges, the drop
// of the first final item, the card tab, the first card and its confirmation.

#include <string>

#include "game/camera/camera_manager.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_information.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace hex {
namespace {

// How far up an element a hand from above points: the share of the way from
// the centre to the top edge (a tab's icon sits there, its label below).
constexpr float kUpperShare = 0.65f;
// How far down a button an upright hand points: the share of the way from the
// centre to the bottom edge, below a label in the middle.
constexpr float kLowerShare = 0.7f;
// How far down a card: at its foot, below its price (its name and level above).
constexpr float kCardFootShare = 0.93f;

// A point part way from an element's centre to the middle of its top edge
// (share > 0) or of its bottom edge (share < 0).
glm::vec2 PointTowardEdge(const GameObject& object, const Camera* camera, float share) {
    const glm::vec2 centre = ScreenPointOf(object, camera);
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return centre;
    const auto corners = rect->GetWorldCorners();  // bottom left, top left, top right, bottom right
    const glm::vec2 top = ScreenPointOf(object, (corners[1] + corners[2]) * 0.5f, camera);
    return centre + (top - centre) * share;
}

// Where a hand turned over from above points without covering a label below.
glm::vec2 UpperPointOf(const GameObject& object, const Camera* camera) {
    return PointTowardEdge(object, camera, kUpperShare);
}

// Where an upright hand points without covering a label in the middle (or,
// at `share`, lower down): the hand hangs below its fingertip.
glm::vec2 LowerPointOf(const GameObject& object, const Camera* camera, float share = kLowerShare) {
    return PointTowardEdge(object, camera, -share);
}

// The hand points up unless a guide turns it over.
void Upright(GameObject& hand, bool turnedOver = false) {
    hand.transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, turnedOver ? 180.0f : 0.0f));
}

// The world position at which an element of the hand's canvas shows at a screen point.
glm::vec3 WorldAtScreen(const GameObject& hand, glm::vec2 screen) {
    if (const RectTransform* rect = hand.GetComponent<RectTransform>()) {
        if (const Canvas* canvas = rect->canvas()) {
            return canvas->CanvasToWorldPoint(canvas->ScreenToCanvasPoint(screen));
        }
    }
    return {screen.x, screen.y, 0.0f};
}

Camera* ManagerCamera(const MergeGamePlay& game) {
    const CameraManager* manager = game._cameraManager ? game._cameraManager.even_if_destroyed()
                                                       : CameraManager::instance.get();
    if (manager && manager->mainCam) return manager->mainCam.even_if_destroyed();
    return Camera::main();
}

void Pulse(Tweens& tweens, GameObject& hand) {
    tweens.Scale(hand, glm::vec3(0.65f), 0.65f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
}

// The object of an entry of an authored list, or null after logging one line.
template <class T>
GameObject* EntryObject(const std::vector<Ref<T>>& list, int index, const char* listName) {
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[static_cast<size_t>(index)]) {
        Log::Write(std::string("No entry ") + std::to_string(index) + " in " + listName);
        return nullptr;
    }
    return &list[static_cast<size_t>(index)]->gameObject();
}

}  // namespace

void MergeGamePlay::ToggleMergeTutorialHand(bool enable) {
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!hand) return;
    hand->SetActive(enable);
    if (!enable) hand->transform().SetLocalScale(glm::vec3(1.0f));
}

void MergeGamePlay::StartMergeTutorial() {
    if (IsMergeTutorialDone()) return;
    numberOfItemInMergeTutorial -= 1;
    if (numberOfItemInMergeTutorial == 0) mergeTutorialItemId = 1;

    std::vector<int> guided;
    for (const Ref<MergePositionController>& entry : mergePosControllerList) {
        const MergePositionController* slot = entry.even_if_destroyed();
        if (!slot || slot->currentElementID != mergeTutorialElementID) continue;
        const ItemController* item = slot->currentItemController.even_if_destroyed();
        if (!item || item->ID != mergeTutorialItemId) continue;
        guided.push_back(slot->ID);
        if (guided.size() == 2) break;
    }

    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!hand) return;
    engine().Get<Tweens>().KillTweens(*hand);
    if (guided.size() < 2) {
        // Nothing left to guide between: the hand would point at nothing.
        ToggleMergeTutorialHand(false);
        return;
    }
    ToggleMergeTutorialHand(true);
    Upright(*hand);
    // Slot IDs are their board positions; an authored ID past the board is refused.
    GameObject* from = EntryObject(mergePosControllerList, guided[0], "the merge board");
    GameObject* to = EntryObject(mergePosControllerList, guided[1], "the merge board");
    if (!from || !to) return;
    const Camera* camera = ManagerCamera(*this);
    hand->transform().SetPosition(WorldAtScreen(*hand, ScreenPointOf(*from, camera)));
    engine()
        .Get<Tweens>()
        .Move(*hand, WorldAtScreen(*hand, ScreenPointOf(*to, camera)), 1.0f)
        .SetLoops(-1, LoopType::Yoyo)
        .SetEase(Ease::Linear);
}

void MergeGamePlay::StartDropFinalItemTutorial(Transform& hexaTransform) {
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    const TileInformation* firstTile =
        _tilesList->empty() ? nullptr : _tilesList->front().even_if_destroyed();
    if (!hand || !firstTile) return;
    const Camera* camera = Camera::main();
    const glm::vec2 land = ScreenPointOf(firstTile->gameObject(), camera);
    engine().Get<Tweens>().KillTweens(*hand);
    Upright(*hand);
    hand->transform().SetPosition(
        WorldAtScreen(*hand, ScreenPointOf(hexaTransform.gameObject(), camera)));
    ToggleMergeTutorialHand(true);
    engine()
        .Get<Tweens>()
        .Move(*hand, WorldAtScreen(*hand, land), 2.0f)
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);
}

void MergeGamePlay::StartPlayButtonTutorial() {
    const UIController* ui = UIController::instance.get();
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!ui || !hand || !ui->startButton) return;
    ToggleMergeTutorialHand(true);
    Upright(*hand);
    hand->transform().SetPosition(
        WorldAtScreen(*hand, LowerPointOf(ui->startButton->gameObject(), ManagerCamera(*this))));
    Pulse(engine().Get<Tweens>(), *hand);
}

void MergeGamePlay::StartCardPanelTutorial() {
    const UIController* ui = UIController::instance.get();
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!ui || !hand) return;
    GameObject* card = EntryObject(ui->upgradeElementButtonList, 0, "the element cards");
    if (!card) return;
    ToggleMergeTutorialHand(true);
    Upright(*hand);
    hand->transform().SetPosition(
        WorldAtScreen(*hand, LowerPointOf(*card, ManagerCamera(*this), kCardFootShare)));
    Pulse(engine().Get<Tweens>(), *hand);
}

void MergeGamePlay::StartConfirmUpgradeTutorial() {
    const UIController* ui = UIController::instance.get();
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!ui || !hand || !ui->confirmUpgradeButton) return;
    // The pulse started for the card keeps running.
    ToggleMergeTutorialHand(true);
    Upright(*hand);
    hand->transform().SetPosition(WorldAtScreen(
        *hand, LowerPointOf(ui->confirmUpgradeButton->gameObject(), ManagerCamera(*this))));
}

void MergeGamePlay::StartEnterCardPanelTutorial() {
    const UIController* ui = UIController::instance.get();
    GameObject* hand = tutorialHandTransform ? &tutorialHandTransform->gameObject() : nullptr;
    if (!ui || !hand) return;
    GameObject* tab = EntryObject(ui->commonPanelButtonList, 2, "the tab bar");
    if (!tab) return;
    ToggleMergeTutorialHand(true);
    // From above, turned over: the tab's label under its icon stays readable.
    Upright(*hand, true);
    hand->transform().SetPosition(WorldAtScreen(*hand, UpperPointOf(*tab, ManagerCamera(*this))));
    Pulse(engine().Get<Tweens>(), *hand);
}

}  // namespace hex
