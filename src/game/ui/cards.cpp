// The tab bar, the element cards and the upgrade confirmation panel.

#include <algorithm>
#include <string>

#include "game/model/game_preferences.h"
#include "game/services/game_manager.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/core/log.h"
#include "platform/fx/particles.h"
#include "platform/tween/tween.h"
#include "platform/ui/rect_transform.h"

namespace hex {

using ui_detail::SetInteractable;
using ui_detail::SetText;
using ui_detail::Show;

namespace {

// The two resting heights of the confirm panel, as anchored y: the slides in
// ToggleConfirmUpgradePanel end on one of them, and a close without animation sets the lower one
// directly.
constexpr float kConfirmPanelOpenY = 460.0f;
constexpr float kConfirmPanelClosedY = -460.0f;

// The price of a card's next upgrade from `level`, saturated.
int UpgradePrice(const UpgradeElementButton& card, int level, int rate) {
    // The sum is taken in 64 bits and narrowed last, so a large rate gives the largest int instead
    // of a wrapped price. With initialPrice 100 and rate 50, level 0 costs 100 and level 1 costs
    // 150.
    return ui_detail::SaturateToInt(int64_t{card.initialPrice} +
                                    int64_t{ui_detail::SaturatingMultiply(level, rate)});
}

// The entry of a per-level sprite list; an index from stored data that names
// no entry logs one line and yields nothing.
const std::string* LevelSprite(const std::vector<std::string>& list, int level,
                               const UpgradeElementButton& card) {
    // With three pictures, levels 0 to 2 pass, while -1 and 3 go on to the log line. The pointer
    // returned leads into the card's own list, so use it before that list changes.
    if (level >= 0 && static_cast<size_t>(level) < list.size()) {
        return &list[static_cast<size_t>(level)];
    }
    Log::Write("No card picture for level " + std::to_string(level) + " of " +
               card.gameObject().name);
    return nullptr;
}

// A null sprite leaves the picture as it was, so a miss in LevelSprite can be passed straight in.
void SetSprite(const Ref<Image>& image, const std::string* sprite) {
    if (Image* i = image.if_alive(); i && sprite) i->sprite = *sprite;
}

}  // namespace

// A button's place in the list is its panel id. The selected tab cannot be pressed again and shows
// its marker; id 0 changes nothing, and an id beyond the list leaves no tab selected.
void UIController::RefreshCommonPanel(int id) {
    if (id == 0) return;
    for (size_t index = 0; index < commonPanelButtonList.size(); ++index) {
        const bool selected = static_cast<int64_t>(index) == id;
        SetInteractable(commonPanelButtonList[index], !selected);
        // The marker list may be shorter than the button list; the extra buttons just have no
        // marker.
        if (index < commonPanelSelectedList.size()) Show(commonPanelSelectedList[index], selected);
    }
}

// Panel 2 holds the cards and panel 1 is the main one. Until the guided upgrade is done only panel
// 2 can be opened, and that in turn needs the merge tutorial done.
void UIController::OnClickCommonPanelButton(int panelId) {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (!merge) return;
    if (panelId != 2 && !merge->IsCardTutorialDone()) return;
    if (panelId == 2) {
        if (!merge->IsMergeTutorialDone()) return;
        RefreshCommonPanel(2);
        Show(mainPanel, false);
        Show(cardGamepanel, true);
        RefreshCardsButton();
        // Clears the request that WinGamePanelCor stores as 1 when a level's end unlocks an
        // element.
        merge->SetEnterToCardAtStart(0);
        // Every visit before the guided first upgrade is done points the hand
        // at the first card, also after a visit that a closed game cut short.
        if (!merge->IsCardTutorialDone()) merge->StartCardPanelTutorial();
        // OnClickPlayButton tests this flag: until it is set, play is held back while the stored
        // level is 1.
        if (!merge->IsEnterCardPanelTutorialDone()) merge->SetEnterCardPanelTutoriaDone();
        return;
    }
    RefreshCommonPanel(panelId);
    if (panelId == 0) return;
    if (panelId == 1) {
        Show(mainPanel, true);
        Show(cardGamepanel, false);
        // Raised after the panels have switched, so handlers find the main panel already showing.
        OnExitCardPanel.Raise();
        return;
    }
    Log::Write("unavailab;e panelID");
}

// Switches the two panels after a zero wait. Unlike OnClickCommonPanelButton, it leaves the tabs
// and the tutorial flags alone.
Sequence UIController::ToggleCardGamePanelCor(bool enable) {
    co_await WaitSeconds(0.0);
    Show(mainPanel, !enable);
    Show(cardGamepanel, enable);
    if (enable) RefreshCardsButton();
}

// Redraws each live card from its stored level and the current coins, so it has to run again after
// either changes. A negative level draws the locked look and skips the rest.
void UIController::RefreshCardsButton() {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (!merge) return;
    for (const Ref<UpgradeElementButton>& ref : upgradeElementButtonList) {
        UpgradeElementButton* card = ref.if_alive();
        if (!card) continue;
        const int level = merge->GetElementLevel(card->tileType);
        // A locked card can come out below zero: with level -1, initialPrice 20 and rate 50 the
        // sum is -30, which becomes 0 here.
        const int price = std::max(UpgradePrice(*card, level, merge->upgradeElementPriceRate), 0);
        GameObject* priceHolder = nullptr;
        if (Text* priceText = card->numberOfCardsTxt.if_alive()) {
            // The label's parent is what gets hidden, so the price disappears together with
            // whatever surrounds it.
            if (Transform* parent = priceText->transform().parent()) {
                priceHolder = &parent->gameObject();
            }
        }
        if (level < 0) {
            if (priceHolder) priceHolder->SetActive(false);
            SetInteractable(card->button, false);
            // Uses the first picture, because the negative level itself names no entry and would
            // only log.
            SetSprite(card->buttonBGImage, LevelSprite(card->buttonImageSpritesList, 0, *card));
            Show(card->lockedImage, true);
            SetText(card->levelTMPRO, " ");
            continue;
        }
        SetText(card->numberOfCardsTxt, std::to_string(price));
        // A price the coins do not reach shows grey with a cross: the card
        // still opens (its panel says what is missing).
        const bool affordable = GamePreferences::GetGameCoins(engine()) >= price;
        if (Image* face = card->priceBG.if_alive()) {
            face->color = affordable ? card->affordableColor : card->unaffordableColor;
        }
        if (Text* words = card->numberOfCardsTxt.if_alive()) {
            words->color = affordable ? card->affordableWords : card->unaffordableWords;
        }
        Show(card->priceTooHighMark, !affordable);
        // This also enables the card whose confirm panel is open; _canPressUpgradeCard still turns
        // its presses away until the panel has closed.
        SetInteractable(card->button, true);
        SetSprite(card->buttonBGImage, LevelSprite(card->buttonImageSpritesList, level, *card));
        Show(card->lockedImage, false);
        // Levels 0 and 1 read LVL1 and LVL2; from 2 up the card is at its top and shows no price.
        if (level >= 2) {
            SetText(card->levelTMPRO, "Max");
            if (priceHolder) priceHolder->SetActive(false);
        } else {
            if (priceHolder) priceHolder->SetActive(true);
            SetText(card->levelTMPRO, "LVL" + std::to_string(level + 1));
        }
    }
}

void UIController::OnClickElementCardUpgrade(UpgradeElementButton& upgradeElement) {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (!merge) return;
    if (!merge->IsCardTutorialDone()) {
        // During the guided upgrade only the Trees card reacts, and pressing it puts the pointing
        // hand away.
        if (upgradeElement.tileType != TileType::Trees) return;
        merge->ToggleMergeTutorialHand(false);
    }
    // Lets one press through until the panel has closed again, so quick presses on two cards
    // cannot swap the held card under an open panel.
    if (!_canPressUpgradeCard) return;
    _canPressUpgradeCard = false;
    _currentUpgradeElement = Ref<UpgradeElementButton>(&upgradeElement);
    SetInteractable(upgradeElement.button, false);
    ToggleConfirmUpgradePanel(true, true);
}

// Opening fills the panel from _currentUpgradeElement, which must be set first. Opening without
// animation redraws an open panel in place, as OnClickConfirmUpgrade does after a purchase.
void UIController::ToggleConfirmUpgradePanel(bool isOpen, bool withAnim) {
    Tweens& tweens = engine().Get<Tweens>();
    Ref<RectTransform> panel = confirmUpgradePanel;
    Ref<UIController> self(this);
    // Uses the panel without a test, so check that it is alive before calling. The tween's own
    // callbacks do test it, since it may be destroyed in mid-slide.
    auto slide = [&tweens, panel](float y, float duration) {
        RectTransform* rt = panel.if_alive();
        return tweens
            .To([panel] { return panel ? panel->anchoredPosition().y : 0.0f; },
                [panel](float v) {
                    if (RectTransform* r = panel.if_alive()) {
                        r->SetAnchoredPosition(glm::vec2(r->anchoredPosition().x, v));
                    }
                },
                y, duration)
            .SetEase(Ease::Linear)
            .SetTarget(rt->gameObject());
    };

    if (!isOpen) {
        // Disabled before the slide starts, so a second press on the exit cannot begin another
        // close.
        SetInteractable(exitConfirmUpgradePanelButton, false);
        Show(confirmUpgradeVeil, false);
        if (!withAnim) {
            _canPressConfirm = false;
            Show(panel, false);
            if (RectTransform* rt = panel.if_alive()) {
                rt->SetAnchoredPosition(glm::vec2(rt->anchoredPosition().x, kConfirmPanelClosedY));
            }
            _canPressUpgradeCard = true;
            return;
        }
        if (!panel) return;
        // New card presses are accepted only once the panel is down. The held-card branch serves a
        // close whose caller left the card set; OnClickExitConfirmUpgrade clears it itself right
        // after starting the slide.
        slide(kConfirmPanelClosedY, 0.25f).OnComplete([self, panel] {
            UIController* ui = self.if_alive();
            if (!ui) return;
            Show(panel, false);
            ui->_canPressUpgradeCard = true;
            ui->_canPressConfirm = false;
            if (UpgradeElementButton* held = ui->_currentUpgradeElement.if_alive()) {
                SetInteractable(held->button, true);
                ui->_currentUpgradeElement = nullptr;
            }
        });
        return;
    }

    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    UpgradeElementButton* card = _currentUpgradeElement.if_alive();
    if (!merge || !card) return;
    const int level = merge->GetElementLevel(card->tileType);
    // Kept in a member because OnClickConfirmUpgrade later subtracts this same amount.
    _currentUpgradeElementPrice = UpgradePrice(*card, level, merge->upgradeElementPriceRate);
    SetText(elementTitleTMRPO, card->title);
    SetText(confirmUpgradeLevelTmpro,
            level >= 2 ? std::string("MAX") : "LEVEL " + std::to_string(level + 1));
    SetSprite(confirmUpgradeImage, LevelSprite(card->upgradeImageSpritesList, level, *card));
    if (level < 2) {
        const int coins = GamePreferences::GetGameCoins(engine());
        const bool affordable = coins >= _currentUpgradeElementPrice;
        Show(confirmUpgradeButton, affordable);
        Show(noMoneyUpgradeButton, !affordable);
        Show(confirmPriceBG, true);
        Show(confirmUpgradePriceTmpro, true);
        SetText(confirmUpgradePriceTmpro, GamePreferences::FormatNumberText(coins) + " / " +
                                              std::to_string(_currentUpgradeElementPrice));
    } else {
        Show(noMoneyUpgradeButton, false);
        Show(confirmUpgradeButton, false);
        Show(confirmPriceBG, false);
        Show(confirmUpgradePriceTmpro, false);
    }
    if (!merge->IsCardTutorialDone()) {
        // The guide waits for a confirm; when there is none to give (the element
        // is at its top level, or the coins do not reach the price) it ends
        // here, so the panel can be left and play goes on.
        const bool topLevel = level >= 2;
        if (topLevel || GamePreferences::GetGameCoins(engine()) < _currentUpgradeElementPrice) {
            Log::Write(std::string("The guided first upgrade cannot be confirmed (") +
                       (topLevel ? "the element is at its top level" : "too few coins") +
                       "); it ends here");
            // Set before the slide ends, so its completion finds the guide finished, enables the
            // exit and starts no confirm guide.
            merge->SetCardTutorialDone();
            merge->ToggleMergeTutorialHand(false);
        }
    }
    Show(confirmUpgradeVeil, true);
    Show(panel, true);
    // A redraw in place ends here and leaves the press flags as they were.
    if (!withAnim || !panel) return;
    _canPressUpgradeCard = false;
    slide(kConfirmPanelOpenY, 0.5f).OnComplete([self] {
        UIController* ui = self.if_alive();
        if (!ui) return;
        // Confirming works only from the end of the slide; an earlier press buys nothing.
        ui->_canPressConfirm = true;
        MergeGamePlay* m = ui_detail::MergeOf(*ui);
        // The guided first upgrade holds the panel open: its exit shows disabled.
        SetInteractable(ui->exitConfirmUpgradePanelButton, !m || m->IsCardTutorialDone());
        if (m && !m->IsCardTutorialDone()) m->StartConfirmUpgradeTutorial();
    });
}

// Buys the level for the held card at the price shown, then redraws both cards and panel, so the
// player can go on to the next level without reopening it.
void UIController::OnClickConfirmUpgrade() {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (!merge) return;
    if (!merge->IsCardTutorialDone()) {
        merge->SetCardTutorialDone();
        merge->ToggleMergeTutorialHand(false);
        // If the panel is still sliding, the exit stays disabled here; the slide's completion then
        // enables it, as the guide is now marked done.
        if (_canPressConfirm) SetInteractable(exitConfirmUpgradePanelButton, true);
    }
    UpgradeElementButton* card = _currentUpgradeElement.if_alive();
    if (!_canPressConfirm || !card) return;
    merge->SetElementLevel(card->tileType);
    // Must come before ToggleConfirmUpgradePanel, which overwrites _currentUpgradeElementPrice
    // with the price for the level then stored.
    GamePreferences::SubtractGameCoins(engine(), _currentUpgradeElementPrice);
    RefreshCardsButton();
    ToggleConfirmUpgradePanel(true, false);
    if (GameManager* game = GameManager::instance.get()) game->VibrateMedium();

    Image* picture = confirmUpgradeImage.if_alive();
    if (!picture) return;
    GameObject& object = picture->gameObject();
    Tweens& tweens = engine().Get<Tweens>();
    // A second upgrade during the pulse starts again from the rest scale, so
    // the picture never keeps a grown size.
    const glm::vec3 rest = RestScaleOf(object);
    // Ends the old pulse first; left running, it would go on writing over the scale set next.
    tweens.KillTweens(object);
    object.transform().SetLocalScale(rest * 1.2f);
    Ref<ParticleSystem> effect = confirmUpgradePS;
    tweens.Scale(object, rest, 0.25f).SetEase(Ease::Linear).OnComplete([effect] {
        if (ParticleSystem* ps = effect.if_alive()) {
            // Stopping first makes the effect begin anew when a quick second upgrade finds it
            // still playing.
            ps->Stop();
            ps->Play();
        }
    });
}

// Ignored until the guided upgrade is done, whatever state the exit button is in.
void UIController::OnClickExitConfirmUpgrade() {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    if (!merge || !merge->IsCardTutorialDone()) return;
    ToggleConfirmUpgradePanel(false, true);
    if (UpgradeElementButton* held = _currentUpgradeElement.if_alive()) {
        // The button looks ready at once, but OnClickElementCardUpgrade refuses presses until the
        // slide down completes.
        SetInteractable(held->button, true);
    }
    _currentUpgradeElement = nullptr;
    _currentUpgradeElementPrice = 0;
}

}  // namespace hex
