// The end-of-level unlock: the next element's picture filling up as the
// progress counts, and the new element panel when it reaches 100 percent.

#include <string>

#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/tween/tween.h"

namespace hex {

using ui_detail::SetText;
using ui_detail::Show;

// Stores what StartEOLUnlockElement later animates, so it has to run first. When the level holds
// no unlock it only hides the panel and leaves the sprites, tile type and percentages as they
// were.
void UIController::SetEOLUnlockElementImage(bool isLevelContainUnlock, TileType tileType,
                                            const std::string& fillImageSprite, int startPer,
                                            int endPer) {
    Show(eolUnlockElementPanel, isLevelContainUnlock);
    if (!isLevelContainUnlock) return;
    if (Image* image = eolUnlockElementImage.if_alive()) image->sprite = fillImageSprite;
    if (Image* fill = eolUnlockElementFillImage.if_alive()) fill->sprite = fillImageSprite;
    _tileTypeToUnlock = tileType;
    _startEolUnlockElementPercentage = startPer;
    _endEolUnlockElementPercentage = endPer;
}

// Runs the money count and the fill together, both over 0.5 seconds. The continue button comes
// back when the fill completes below 100 percent; at 100 it stays hidden and the new element panel
// is scheduled instead.
void UIController::StartEOLUnlockElement() {
    Show(continueButton, false);
    const float start = static_cast<float>(_startEolUnlockElementPercentage);
    // The fill amount is the part still missing: 25 percent gives 1 - 25/100 = 0.75, and 100
    // percent gives 0.
    if (Image* fill = eolUnlockElementFillImage.if_alive())
        fill->SetFillAmount(1.0f - start / 100.0f);

    Ref<Text> money = addedMoneyTxt;
    CountUp(0, _currentMoneyToAdd, 0.5f,
            [money](int counter) { SetText(money, "+" + std::to_string(counter)); });

    // The callbacks run after this call returns, so they hold Refs and check them in case the
    // image or controller is gone.
    Ref<Image> fillRef = eolUnlockElementFillImage;
    Ref<Text> percentage = percentageTMPRO;
    Ref<UIController> self(this);
    engine()
        .Get<Tweens>()
        .Value<float>(start, static_cast<float>(_endEolUnlockElementPercentage), 0.5f,
                      [fillRef, percentage](float value) {
                          if (Image* fill = fillRef.if_alive())
                              fill->SetFillAmount(1.0f - value / 100.0f);
                          SetText(percentage,
                                  std::to_string(ui_detail::TruncatePercentage(value)) + "%");
                      })
        .SetTarget(gameObject())
        .OnComplete([self] {
            UIController* ui = self.if_alive();
            if (!ui) return;
            if (ui->_endEolUnlockElementPercentage == 100) {
                ui->Invoke("OpenUnlockElementPanel", 2.0, [ui] { ui->OpenUnlockElementPanel(); });
            } else {
                Show(ui->continueButton, true);
            }
        });

    if (_endEolUnlockElementPercentage == 100) Show(unlockNewElement, true);
}

void UIController::OpenUnlockElementPanel() {
    if (Image* unlocked = unlockedElementImages.if_alive()) {
        // The sprite is read through even_if_destroyed, so a destroyed end-of-level image can
        // still supply the picture; the pointer may still be null.
        if (const Image* picture = eolUnlockElementImage.even_if_destroyed())
            unlocked->sprite = picture->sprite;
    }
    Show(endOfAreaWinPanel, false);
    Show(UnlockNewElementPanel, true);
}

}  // namespace hex
