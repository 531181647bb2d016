// The play screen's progress bar and stars, the end-of-level stars and the
// money reward they earn.

#include <algorithm>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/camera/camera_manager.h"
#include "game/model/game_preferences.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/camera/camera.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace hex {

using ui_detail::Show;

namespace {

constexpr float kStarScatter = 50.0f;  // screen pixels around the confirmed hexagon

using ui_detail::StarRating;

// The camera manager's camera wins while it is alive; otherwise the platform's main camera serves.
// The caller still checks the result for null.
Camera* MainCamera() {
    if (CameraManager* manager = CameraManager::instance.get()) {
        if (Camera* camera = manager->mainCam.if_alive()) return camera;
    }
    return Camera::main();
}

}  // namespace

// The bar and the stars use different measures: `barfillAmount` drives the bar, while the rating
// comes from the merge game's win percentage. Without a merge game that percentage is 0, which
// still rates one star.
void UIController::RefreshWinBar(int noOfAllElement, int numberOfFinishedElement,
                                 float barfillAmount) {
    if (Image* bar = fillBarInGameImage.if_alive()) {
        if (barfillAmount > 0.0f) {
            // The tween runs for a second, so its callbacks hold a reference and check it on each
            // use instead of keeping a raw pointer to the bar.
            Ref<Image> barRef(bar);
            engine()
                .Get<Tweens>()
                .To([barRef] { return barRef ? barRef->fillAmount() : 0.0f; },
                    [barRef](float v) {
                        if (Image* b = barRef.if_alive()) b->SetFillAmount(v);
                    },
                    barfillAmount, 1.0f)
                .SetTarget(bar->gameObject());
        } else {
            // Zero or less is written at once, so a reset does not slide back, and the star step
            // below is skipped too.
            bar->SetFillAmount(barfillAmount);
        }
    }
    ui_detail::SetText(elementCompletedTxt, std::to_string(numberOfFinishedElement) + "/" +
                                                std::to_string(noOfAllElement));
    if (barfillAmount > 0.0f) {
        MergeGamePlay* merge = ui_detail::MergeOf(*this);
        const float percentage = merge ? merge->GetPercentageOfWin() : 0.0f;
        // Truncation keeps a share below a threshold from reaching it: 79.9 becomes 79 and rates
        // two stars, not three.
        SetStarMoneySystem(ui_detail::TruncatePercentage(percentage), true);
    }
}

// The play screen path returns before the reward is worked out, so only the end-of-level call
// pays. For example, 85 percent rates 3; at 10 coins per star and saved state 1 the reward is 3 *
// 10 * (1 + 1) = 60.
void UIController::SetStarMoneySystem(int percentage, bool isInGame) {
    const int rating = StarRating(percentage);
    if (isInGame) {
        StartCoroutine(SetStarsInGameCor(rating));
        return;
    }
    StartCoroutine(SetStarsEOLCor(rating));
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    const int perStar = merge ? merge->moneyPerStarCurrentLevel : 0;
    const int perStarAndState = ui_detail::SaturatingMultiply(rating, perStar);
    // Saturated instead of wrapping, as the coin store does; a corrupt negative
    // state or price never takes coins away.
    const int reward = ui_detail::SaturatingMultiply(
        perStarAndState, int64_t{GamePreferences::GetState(engine())} + 1);
    ActivateMoneyUI(std::max(reward, 0));
}

// The count is a total, not an increase: with one star already showing, a count of 2 launches only
// the second. Shown stars still take their 0.35 second turn.
Sequence UIController::SetStarsInGameCor(int starsCount) {
    for (int i = 0; i < starsCount; ++i) {
        if (static_cast<size_t>(i) >= starsInGameList.size()) {
            Log::Write("No play screen star slot " + std::to_string(i));
            co_return;
        }
        const Ref<GameObject> star = starsInGameList[static_cast<size_t>(i)];
        if (star && !IsShown(star)) LaunchStarIcon(*star);
        co_await WaitSeconds(0.35);
    }
}

void UIController::LaunchStarIcon(GameObject& star) {
    Camera* camera = MainCamera();
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    // Unlike `if_alive`, this also accepts a hexagon that is already destroyed, so its position
    // can still start the flight.
    GameObject* from =
        merge ? merge->currentConfirmedTileInfoTransform.even_if_destroyed() : nullptr;
    GameObject* prefab = starUIPrefab.even_if_destroyed();
    GameObject* overlay = canvasOverlay.if_alive();
    Ref<GameObject> starRef(&star);
    if (!camera || !from || !prefab || !overlay) {
        // Nothing to fly from or with: the star is earned all the same.
        star.SetActive(true);
        PulseScale(star, 1.3f, 0.1f, 0.2f, 0.1f);
        return;
    }
    const glm::vec3 p = camera->WorldToScreenPoint(from->transform().position());
    GameObject& icon = scene().Instantiate(*prefab, &overlay->transform());
    icon.transform().SetLocalPosition(glm::vec3(0.0f));
    icon.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    icon.transform().SetLocalScale(glm::vec3(0.0f));
    // With the hexagon at x = 400 the icon appears between 350 and 450.
    const float x = engine().random().Range(p.x - kStarScatter, p.x + kStarScatter);
    const float y = engine().random().Range(p.y - kStarScatter, p.y + kStarScatter);
    icon.transform().SetPosition(glm::vec3(x, y, 0.0f));

    Tweens* tweens = &engine().Get<Tweens>();
    Ref<GameObject> iconRef(&icon);
    Ref<Camera> cameraRef(camera);
    Ref<UIController> self(this);
    Engine* owner = &engine();
    tweens->Scale(icon, glm::vec3(1.0f), 0.15f)
        .SetEase(Ease::OutBounce)
        .OnComplete([tweens, owner, iconRef, cameraRef, starRef, self] {
            GameObject* flying = iconRef.if_alive();
            GameObject* target = starRef.if_alive();
            Camera* cam = cameraRef.if_alive();
            if (!flying || !target || !cam) return;
            // The target is measured when the icon has popped up, not at launch, so the flight
            // uses the star's position at that moment.
            const glm::vec2 s = ScreenPointOf(*target, cam);
            tweens->Move(*flying, glm::vec3(s.x, s.y, 0.0f), 0.65f)
                .SetDelay(0.15f)
                .SetEase(Ease::InOutSine)
                .OnComplete([owner, iconRef, starRef, self] {
                    // The icon is cleared away before the star and controller are checked, so it
                    // goes even when either of them is gone.
                    if (GameObject* landed = iconRef.if_alive()) {
                        landed->SetActive(false);
                        owner->DestroyAfter(*landed, 0.5);
                    }
                    GameObject* earned = starRef.if_alive();
                    UIController* ui = self.if_alive();
                    if (!earned || !ui) return;
                    earned->SetActive(true);
                    ui->PulseScale(*earned, 1.3f, 0.1f, 0.2f, 0.1f);
                });
        });
}

// These stars appear in place without a flight. If the list is shorter than the rating, the extra
// stars are logged and dropped, but the reward is unaffected because it is computed from the
// rating.
Sequence UIController::SetStarsEOLCor(int starsCount) {
    for (int i = 0; i < starsCount; ++i) {
        if (static_cast<size_t>(i) >= starsEOLList.size()) {
            Log::Write("No end-of-level star slot " + std::to_string(i));
            co_return;
        }
        const Ref<GameObject> star = starsEOLList[static_cast<size_t>(i)];
        if (IsShown(star) || !star) {
            co_await WaitSeconds(0.0);
            continue;
        }
        star->SetActive(true);
        // The pulse lasts 0.5 seconds in all, longer than the 0.35 second wait, so the next star
        // starts before this one settles.
        PulseScale(*star, 1.3f, 0.2f, 0.2f, 0.1f);
        co_await WaitSeconds(0.35);
        co_await WaitSeconds(0.0);
    }
}

}  // namespace hex
