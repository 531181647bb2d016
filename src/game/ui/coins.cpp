// The coin counter and the money reward's flight of icons to it.

#include <glm/gtc/quaternion.hpp>

#include "game/model/game_preferences.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace hex {

namespace {

// One icon is launched per pass of the loop in ActivateMoneyUICor, whatever the size of the
// reward.
constexpr int kMoneyIcons = 10;
constexpr float kMoneySpread = 150.0f;  // in the icons' parent's local units

}  // namespace

void UIController::UpdateCoinText(bool withAnim) {
    if (!coinsText) return;
    const int coins = GamePreferences::GetGameCoins(engine());
    if (!withAnim) {
        coinsText->text = GamePreferences::FormatNumberText(coins);
        return;
    }
    // Expects the reward to be in the stored coins already: with 250 stored and 50 added, the
    // label counts from 200 to 250. The difference is taken in 64 bits and saturated.
    const int from = ui_detail::SaturateToInt(int64_t{coins} - _currentMoneyToAdd);
    Ref<Text> label = coinsText;
    CountUp(from, coins, 0.5f, [label](int counter) {
        if (Text* t = label.if_alive()) t->text = GamePreferences::FormatNumberText(counter);
    });
}

void UIController::ActivateMoneyUI(int moneyToAdd) {
    // Stored before the coroutine starts, because the count-up at its end reads it;
    // WinGamePanelCor also adds this amount to the coins.
    _currentMoneyToAdd = moneyToAdd;
    StartCoroutine(ActivateMoneyUICor());
}

Sequence UIController::ActivateMoneyUICor() {
    for (int i = 0; i < kMoneyIcons; ++i) {
        LaunchMoneyIcon();
        co_await WaitSeconds(0.0);
    }
    // An icon needs about 1.4 seconds to land (0.15 growing, 0.25 waiting, 1 flying), so at
    // ordinary frame rates the count starts before the first arrives.
    co_await WaitSeconds(0.25);
    UpdateCoinText(true);
}

// Runs one icon through chained tweens: grow, fly to the coin icon, pulse that icon, then vanish.
// Each step looks its objects up again, as they may be gone by then.
void UIController::LaunchMoneyIcon() {
    GameObject* prefab = moneyUIPrefab.even_if_destroyed();
    GameObject* parent = commonMainMenuPanel.if_alive();
    if (!prefab || !parent) return;
    Tweens& tweens = engine().Get<Tweens>();

    GameObject& icon = scene().Instantiate(*prefab, &parent->transform());
    icon.transform().SetLocalScale(glm::vec3(0.0f));
    icon.transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Without a start transform the icons scatter around the parent's origin.
    glm::vec3 start(0.0f);
    if (RectTransform* from = coinsStartPosTransform.if_alive()) {
        start = from->transform().localPosition();
    }
    // With start.x at 100, x falls between -50 and 250.
    const float x = engine().random().Range(start.x - kMoneySpread, start.x + kMoneySpread);
    const float y = engine().random().Range(start.y - kMoneySpread, start.y + kMoneySpread);
    icon.transform().SetLocalPosition(glm::vec3(x, y, start.z));

    Ref<GameObject> iconRef(&icon);
    Ref<RectTransform> coinIcon = coinsTransfrom;
    Tweens* service = &tweens;
    Scene* world = &scene();
    tweens.Scale(icon, glm::vec3(1.0f), 0.15f)
        .SetEase(Ease::OutBounce)
        .OnComplete([service, world, iconRef, coinIcon] {
            GameObject* flying = iconRef.if_alive();
            RectTransform* landing = coinIcon.if_alive();
            if (!flying || !landing) return;
            // The target is read when the growing ends, in world space, because the icon and the
            // coin may have different parents.
            service->Move(*flying, landing->transform().position(), 1.0f)
                .SetDelay(0.25f)
                .SetEase(Ease::InOutSine)
                .OnComplete([service, world, iconRef, coinIcon] {
                    if (RectTransform* coin = coinIcon.if_alive()) {
                        // Cutting a running pulse short keeps the icon at most 1.2 times its size.
                        GameObject& object = coin->gameObject();
                        service->KillTweens(object);
                        object.transform().SetLocalScale(glm::vec3(1.0f));
                        Ref<GameObject> coinObject(&object);
                        service->Scale(object, 1.2f, 0.15f)
                            .SetEase(Ease::Linear)
                            .OnComplete([service, coinObject] {
                                if (GameObject* o = coinObject.if_alive()) {
                                    service->Scale(*o, 1.0f, 0.1f).SetEase(Ease::Linear);
                                }
                            });
                    }
                    // Outside the coin test, so an icon that has arrived is removed even if the
                    // coin icon is gone.
                    if (GameObject* arrived = iconRef.if_alive()) world->Destroy(*arrived);
                });
        });
}

}  // namespace hex
