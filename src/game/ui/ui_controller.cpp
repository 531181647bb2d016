// The user interface controller's creation and first frame, and the small
// animations its parts share.

#include "game/ui/ui_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/model/game_preferences.h"
#include "game/ui/ui_helpers.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex {

using ui_detail::Show;

namespace {

// A held button's shake: reference pixels to each side, and seconds.
constexpr float kShakeDistance = 24.0f;
constexpr float kShakeTime = 0.4f;

}  // namespace

void UIController::Awake() {
    instance.TakeLatest(*this);
    // The coin store cannot see the interface; it refreshes the label through this.
    GamePreferences::SetCoinLabelRefresher([](bool withAnim) {
        if (UIController* ui = UIController::instance.get()) ui->UpdateCoinText(withAnim);
    });
    ApplySoundSetting();
}

void UIController::Start() {
    Show(mainPanel, true);
    Show(endOfAreaWinPanel, false);
    Show(inGamePanel, false);
    Show(cardGamepanel, false);
    Show(mergePosPanel, false);
    Show(commonMainMenuPanel, true);

    ToggleConfirmUpgradePanel(false, false);

    _canPressConfirm = false;
    _canPressUpgradeCard = true;
    _currentUpgradeElementPrice = 0;

    // Widened so that a stored maximum level cannot wrap around.
    const std::string area =
        "Area " + std::to_string(int64_t{GamePreferences::GetLevel(engine())} + 1);
    for (const Ref<Text>& label : areaTxtList) ui_detail::SetText(label, area);

    ShowStateName();
    ShowCampaignComplete();

    UpdateCoinText(false);

    for (const Ref<GameObject>& star : starsInGameList) Show(star, false);
    for (const Ref<GameObject>& star : starsEOLList) Show(star, false);

    RefreshCommonPanel(1);
    ApplyFpsSetting();

    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (merge && merge->IsEnterToCardAtStart()) {
        if (merge->IsEnterCardPanelTutorialDone()) {
            OnClickCommonPanelButton(2);
        } else {
            merge->StartEnterCardPanelTutorial();
        }
    }
}

void UIController::ShowStateName() {
    Image* picture = stateImage.if_alive();
    if (!picture) return;
    const int state = GamePreferences::GetState(engine());
    if (state < 0 || statesNameList.empty()) {
        Log::Write("No state name for state " + std::to_string(state));
        return;
    }
    // A state past the last one is a state of a later pass of the campaign.
    const size_t index = static_cast<size_t>(state) % statesNameList.size();
    // The name picture is a ribbon with the state's name written on it.
    if (Text* name = picture->gameObject().GetComponent<Text>()) {
        name->text = statesNameList[index];
    }
}

void UIController::ShowCampaignComplete() {
    const int passes = GamePreferences::GetCampaignPasses(engine());
    Show(campaignCompletePanel, passes > 0);
    if (passes > 0) {
        ui_detail::SetText(campaignCompleteTxt, "Pass " + std::to_string(int64_t{passes} + 1) +
                                                    ": every state again, on fresh land");
    }
}

Tween UIController::CountUp(int from, int to, float duration, std::function<void(int)> onValue) {
    Tweens& tweens = engine().Get<Tweens>();
    // The eased share drives the count; the value is formed in double precision
    // so that counts near the 32-bit limit neither lose digits nor overflow.
    auto step = [from, to, onValue = std::move(onValue)](float share) {
        const double value = from + (static_cast<double>(to) - from) * share;
        const double lower = std::floor(value);
        const double rest = value - lower;
        double rounded = lower;
        if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
        onValue(ui_detail::SaturateToInt(static_cast<int64_t>(rounded)));
    };
    return tweens.Value<float>(0.0f, 1.0f, duration, std::move(step)).SetTarget(gameObject());
}

glm::vec3 UIController::RestScaleOf(GameObject& object) {
    auto [it, inserted] = restScales_.try_emplace(&object, object.transform().localScale());
    return it->second;
}

void UIController::PulseScale(GameObject& object, float factor, float upTime, float downDelay,
                              float downTime) {
    Tweens& tweens = engine().Get<Tweens>();
    const glm::vec3 rest = RestScaleOf(object);
    tweens.KillTweens(object);
    Ref<GameObject> target(&object);
    Tweens* service = &tweens;
    tweens.Scale(object, rest * factor, upTime)
        .SetEase(Ease::Linear)
        .OnComplete([service, target, rest, downDelay, downTime] {
            if (GameObject* o = target.if_alive()) {
                service->Scale(*o, rest, downTime).SetDelay(downDelay).SetEase(Ease::Linear);
            }
        });
}

void UIController::Shake(GameObject& object) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    if (!rect) return;
    Tweens& tweens = engine().Get<Tweens>();
    const glm::vec2 rest =
        restPositions_.try_emplace(&object, rect->anchoredPosition()).first->second;
    // A shake that starts while another runs starts again from the rest.
    tweens.KillTweens(object);
    rect->SetAnchoredPosition(rest);
    Ref<RectTransform> target(rect);
    tweens
        .Punch(
            [target] {
                return target ? glm::vec3(target->anchoredPosition(), 0.0f) : glm::vec3(0.0f);
            },
            [target](glm::vec3 v) {
                if (RectTransform* r = target.if_alive()) r->SetAnchoredPosition(glm::vec2(v));
            },
            glm::vec3(kShakeDistance, 0.0f, 0.0f), kShakeTime, 10, 1.0f)
        .SetTarget(object);
}

}  // namespace hex
