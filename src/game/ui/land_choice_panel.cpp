// The land choice panel: shown with a pop when a final item is dropped.

#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/tween/tween.h"

namespace hex {

void UIController::ToggleLandChoice(bool enable) {
    GameObject* panel = landChoicePanel.if_alive();
    if (!panel) return;
    panel->transform().SetLocalScale(glm::vec3(1.0f));
    panel->SetActive(enable);
    if (!enable) return;
    panel->transform().SetLocalScale(glm::vec3(0.0f));
    engine().Get<Tweens>().Scale(*panel, glm::vec3(1.0f), 0.2f).SetEase(Ease::Linear);
}

}  // namespace hex
