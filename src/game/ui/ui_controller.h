#pragma once
// The one controller of every screen and panel: the main menu with its tab bar,
// the play screen, the end-of-level panel, the card panel and the new element
// panel, the coin counter, the progress bar and stars, the element cards and
// upgrades, and the end-of-level unlock. Its operations are defined in several
// files of src/game/ui/, each named after what it does.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/model/instance_slot.h"
#include "game/model/tile_type.h"
#include "game/ui/click_action.h"
#include "platform/core/engine.h"

namespace hex {

class Button;
class Image;
class Text;
class RectTransform;
class ParticleSystem;
class MergeGamePlay;
class UpgradeElementButton;
class Tween;

class UIController : public Component {
public:
    static inline InstanceSlot<UIController> instance;  // latest wins
    // Raised when the player leaves the card panel (the level reloads its land).
    static inline ClickAction OnExitCardPanel;

    // Screens and panels.
    Ref<GameObject> commonMainMenuPanel;      // coin counter and tab bar; parent of flying money
    Ref<GameObject> mainPanel;                // home page: play button, area labels
    Ref<GameObject> mainBarCommonPanel;       // the tab bar
    Ref<GameObject> inGamePanel;              // play screen: progress bar, stars
    Ref<GameObject> mergePosPanel;            // the merge board
    Ref<GameObject> landChoicePanel;          // confirm or reject a dropped final item
    Ref<GameObject> endOfAreaWinPanel;        // end of level
    Ref<GameObject> cardGamepanel;            // the element cards
    Ref<GameObject> UnlockNewElementPanel;    // the new element panel after a full unlock
    Ref<GameObject> shopPanel;                // present; no operation shows it
    Ref<GameObject> endOfStatePanel;          // present; no operation shows it
    Ref<Text> titleTxt;                       // present; no operation writes it
    Ref<GameObject> canvasOverlay;            // flying stars are created under it
    std::vector<Ref<Text>> areaTxtList;       // each shows "Area N"
    Ref<Image> stateImage;                    // the state's name picture
    std::vector<std::string> statesNameList;  // one name per state, written on the name picture
    Ref<GameObject> campaignCompletePanel;    // on the main page once the campaign was completed
    Ref<Text> campaignCompleteTxt;            // its second line: the pass being played
    Ref<Button> startButton;     // the main page's play button (shakes while it is held back)
    Ref<Button> continueButton;  // the end-of-level panel's way on, shown once the unlock counted
    Ref<Button> restartButton;   // the play screen's restart control
    Ref<MergeGamePlay> _mergeGamePlay;  // the merge game, when the scene has one

    // Coin counter and money flight.
    Ref<RectTransform> coinsStartPosTransform;  // the money icons scatter around it
    Ref<RectTransform> coinsTransfrom;          // the coin icon they fly to; it pulses at each
    Ref<Text> coinsText;                        // the coin count
    Ref<GameObject> moneyUIPrefab;              // one flying money icon

    // Progress bar and stars.
    Ref<Image> fillBarInGameImage;                 // fills with the share of elements done
    Ref<Text> elementCompletedTxt;                 // "done/all" of the level's elements
    std::vector<Ref<GameObject>> starsInGameList;  // the play screen's stars, in order
    std::vector<Ref<GameObject>> starsEOLList;     // the end-of-level panel's stars, in order
    Ref<GameObject> starUIPrefab;                  // one star flying from a confirmed hexagon

    // Tabs, cards and the upgrade confirmation panel.
    std::vector<Ref<Button>> commonPanelButtonList;        // tabs by panel ID: 1 home, 2 cards
    std::vector<Ref<GameObject>> commonPanelSelectedList;  // each tab's selected mark
    std::vector<Ref<UpgradeElementButton>> upgradeElementButtonList;  // the cards
    Ref<Text> elementTitleTMRPO;                // the confirmation panel's element title
    Ref<RectTransform> confirmUpgradePanel;     // slides up from below the screen
    Ref<GameObject> confirmUpgradeVeil;         // dims the cards while the panel is open
    Ref<Text> confirmUpgradeLevelTmpro;         // "LEVEL N", or "MAX"
    Ref<Image> confirmUpgradeImage;             // the element's picture at its level
    Ref<Button> confirmUpgradeButton;           // shown when the coins reach the price
    Ref<GameObject> noMoneyUpgradeButton;       // shown in its place when they do not
    Ref<GameObject> confirmPriceBG;             // behind the price, hidden at the top level
    Ref<Text> confirmUpgradePriceTmpro;         // "coins / price"
    Ref<Button> exitConfirmUpgradePanelButton;  // closes the panel
    Ref<ParticleSystem> confirmUpgradePS;       // plays over the picture at an upgrade

    // End-of-level unlock.
    Ref<GameObject> eolUnlockElementPanel;  // shown when the level brings an element nearer
    Ref<Image> eolUnlockElementImage;       // the coming element's picture
    Ref<Image> eolUnlockElementFillImage;   // the same picture, uncovered as the progress counts
    Ref<GameObject> unlockNewElement;       // the note that the element is now unlocked
    Ref<Text> percentageTMPRO;              // the unlock progress, "N%"
    Ref<Text> addedMoneyTxt;                // the level's reward, "+N", counting up
    Ref<Image> unlockedElementImages;       // the new element panel's picture

    // Settings (sound, vibration and frame counter toggles behind the gear button).
    Ref<GameObject> settingsPanel;  // hides the screen under it while open
    Ref<Text> soundToggleTxt;       // "Sound: On" or "Sound: Off", on its toggle's face
    Ref<Text> vibrationToggleTxt;   // the same for vibration
    Ref<Text> fpsToggleTxt;         // the same for the frame counter
    Ref<GameObject> fpsCounter;  // the frame counter's label (its ShowFPS), off unless switched on
    Ref<GameObject> fpsCounterBacking;  // the light backing under it, shown with it

    // Becomes the latest instance, lets the coin store refresh the coin label,
    // and applies the saved sound setting.
    void Awake() override;
    // Shows the main page alone, names the area and the state, writes the coins.
    void Start() override;

    // Screen flow.
    // The play button: starts the level, except that the second level waits
    // until the player has opened the card panel once (the hand points there).
    void OnClickPlayButton();
    // Leaves the main page for the play screen and starts the merge game.
    void StartTheGame();
    // The level ends: a win shows the end-of-level panel after a pause and
    // saves the progress; either way play stops and the phone vibrates.
    void EndGame(bool isWin);
    // The end-of-level panel's continue: the next level.
    void OnClickContinueButton();
    // Loads the next level; after the campaign's last one it starts the next pass.
    void NextLevel();
    // Reloads the level, unless a win is waiting to be saved.
    void RestartLevel();
    // The level is won: from now until the scene reloads the restart control is
    // hidden and does nothing, so the win is always saved.
    void LockRestart();
    bool isRestartLocked() const { return _restartLocked; }

    // The land choice panel.
    // Shows the panel with a pop from nothing, or hides it.
    void ToggleLandChoice(bool enable);

    // Coins.
    // Writes the saved coins; with `withAnim` it counts up to them from the
    // amount before the latest reward.
    void UpdateCoinText(bool withAnim);
    // Pays `moneyToAdd` visibly: icons fly to the coin counter, which then counts up.
    void ActivateMoneyUI(int moneyToAdd);

    // Progress bar and stars.
    // Writes "done/all" and fills the bar to `barfillAmount` (animated when it
    // is above 0, and then the stars earned so far fly in).
    void RefreshWinBar(int noOfAllElement, int numberOfFinishedElement, float barfillAmount);
    // Shows the stars that `percentage` of land earns: on the play screen, or
    // on the end-of-level panel together with the money they pay.
    void SetStarMoneySystem(int percentage, bool isInGame);

    // Tabs, cards and upgrades.
    // Marks tab `id` selected and the others selectable (0 changes nothing).
    void RefreshCommonPanel(int id);
    // A tab: 1 the main page, 2 the card panel (once the merge tutorial is
    // done); 0 does nothing.
    void OnClickCommonPanelButton(int panelId);
    // Writes every card's level, price and picture from the saved element levels.
    void RefreshCardsButton();
    // Shows the card panel instead of the main page, or hides it, a frame later.
    Sequence ToggleCardGamePanelCor(bool enable);
    // A card: opens its upgrade confirmation (during the guided first upgrade
    // only the Trees card answers).
    void OnClickElementCardUpgrade(UpgradeElementButton& upgradeElement);
    // Opens the confirmation panel for the held card, or closes it; with
    // `withAnim` it slides.
    void ToggleConfirmUpgradePanel(bool isOpen, bool withAnim);
    // The confirmation: raises the held card's element one level for its price.
    void OnClickConfirmUpgrade();
    // Closes the confirmation panel and lets go of the held card.
    void OnClickExitConfirmUpgrade();

    // End-of-level unlock.
    // Prepares the unlock of `tileType` from `startPer` to `endPer` percent
    // with its picture, or hides the unlock when the level brings none.
    void SetEOLUnlockElementImage(bool isLevelContainUnlock, TileType tileType,
                                  const std::string& fillImageSprite, int startPer, int endPer);
    // Counts the reward and the unlock progress up; at 100 percent the new
    // element panel opens after two seconds, else the continue button shows.
    void StartEOLUnlockElement();
    // Shows the new element panel with the unlocked element's picture.
    void OpenUnlockElementPanel();

    // Settings.
    // Opens the settings panel (the tutorial hand hides behind it).
    void OnClickSettingsButton();
    // Closes it and brings back a hand it hid.
    void OnClickCloseSettings();
    // Each toggle flips its saved setting and applies it.
    void OnClickToggleSound();
    void OnClickToggleVibration();
    void OnClickToggleFps();
    // Writes the toggles' words and colours from the saved settings.
    void RefreshSettingsPanel();
    // Mutes the master volume when the saved sound setting is off, else restores it.
    void ApplySoundSetting();
    // Shows the frame counter when the saved setting is on.
    void ApplyFpsSetting();

    // Run-time state, readable by tests and the automation runner.
    // The latest reward being paid.
    int currentMoneyToAdd() const { return _currentMoneyToAdd; }
    // A card may be pressed (no confirmation panel is open or moving).
    bool canPressUpgradeCard() const { return _canPressUpgradeCard; }
    // The open confirmation panel has finished sliding in.
    bool canPressConfirm() const { return _canPressConfirm; }
    // The unlock progress before and after this level, in percent.
    int startEolUnlockElementPercentage() const { return _startEolUnlockElementPercentage; }
    int endEolUnlockElementPercentage() const { return _endEolUnlockElementPercentage; }
    // The element the end-of-level unlock brings nearer.
    TileType tileTypeToUnlock() const { return _tileTypeToUnlock; }
    // The card whose confirmation panel is open, or none.
    const Ref<UpgradeElementButton>& currentUpgradeElement() const {
        return _currentUpgradeElement;
    }

private:
    Sequence StartTheGameCoRoutine();
    Sequence WinGamePanelCor();
    Sequence ActivateMoneyUICor();
    Sequence SetStarsInGameCor(int starsCount);
    Sequence SetStarsEOLCor(int starsCount);

    // One money icon of the flight to the coin counter.
    void LaunchMoneyIcon();
    // One star icon of the flight from the confirmed hexagon to `star`.
    void LaunchStarIcon(GameObject& star);
    // Writes the saved state's name into the state's name picture.
    void ShowStateName();
    // Shows the main page's note that the campaign was completed, with the pass.
    void ShowCampaignComplete();
    // Counts from `from` to `to` over `duration` with the default easing,
    // rounding half to even like an integer tween, without float overflow.
    Tween CountUp(int from, int to, float duration, std::function<void(int)> onValue);
    // Grows `object` to `factor` times its rest scale and back. A pulse that
    // starts while another runs replaces it, so the object never keeps a grown scale.
    void PulseScale(GameObject& object, float factor, float upTime, float downDelay,
                    float downTime);
    // The scale `object` had before its first pulse.
    glm::vec3 RestScaleOf(GameObject& object);
    // A short shake of an element from side to side; it ends where it rests.
    void Shake(GameObject& object);

    std::unordered_map<const void*, glm::vec3> restScales_;
    std::unordered_map<const void*, glm::vec2> restPositions_;  // of shaken elements
    // The tutorial hand was showing when the settings panel opened; it hid so
    // that it does not point through the panel, and comes back on close.
    bool handHiddenBySettings_ = false;

    int _currentMoneyToAdd = 0;
    Ref<UpgradeElementButton> _currentUpgradeElement;
    bool _canPressUpgradeCard = true;
    int _currentUpgradeElementPrice = 0;
    bool _canPressConfirm = false;
    bool _restartLocked = false;
    glm::vec3 _confirmUpgradePanel{0.0f};  // kept as authored; nothing reads it
    TileType _tileTypeToUnlock = TileType::NONE;
    int _startEolUnlockElementPercentage = 0;
    int _endEolUnlockElementPercentage = 0;
};

}  // namespace hex
