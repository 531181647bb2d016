#pragma once
// The one controller of every screen and panel: the main menu with its tab bar,
// the play screen, the end-of-level panel, the card panel and the new element
// panel, the coin counter, the progress bar and stars, the element cards and
// upgrades, and the end-of-level unlock. Its operations are defined in several
// files of src/ui/, each named after what it does.

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/instance_slot.h"
#include "model/tile_type.h"
#include "platform/core/engine.h"
#include "ui/click_action.h"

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
    Ref<GameObject> commonMainMenuPanel;  // coin counter and tab bar; parent of flying money
    Ref<GameObject> mainPanel;            // home page: play button, area labels
    Ref<GameObject> mainBarCommonPanel;   // the tab bar
    Ref<GameObject> inGamePanel;          // play screen: progress bar, stars
    Ref<GameObject> mergePosPanel;        // the merge board
    Ref<GameObject> landChoicePanel;      // confirm or reject a dropped final item
    Ref<GameObject> endOfAreaWinPanel;    // end of level
    Ref<GameObject> cardGamepanel;        // the element cards
    Ref<GameObject> UnlockNewElementPanel;
    Ref<GameObject> shopPanel;                // present; no operation shows it
    Ref<GameObject> endOfStatePanel;          // present; no operation shows it
    Ref<Text> titleTxt;                       // present; no operation writes it
    Ref<GameObject> canvasOverlay;            // flying stars are created under it
    std::vector<Ref<Text>> areaTxtList;       // each shows "Area N"
    Ref<Image> stateImage;                    // the state's name picture
    std::vector<std::string> statesNameList;  // one name per state, written on the name picture
    Ref<GameObject> campaignCompletePanel;    // on the main page once the campaign was completed
    Ref<Text> campaignCompleteTxt;            // its second line: the pass being played
    Ref<Button> startButton;
    Ref<Button> continueButton;
    Ref<Button> restartButton;  // the play screen's restart control
    Ref<MergeGamePlay> _mergeGamePlay;

    // Coin counter and money flight.
    Ref<RectTransform> coinsStartPosTransform;
    Ref<RectTransform> coinsTransfrom;
    Ref<Text> coinsText;
    Ref<GameObject> moneyUIPrefab;

    // Progress bar and stars.
    Ref<Image> fillBarInGameImage;
    Ref<Text> elementCompletedTxt;
    std::vector<Ref<GameObject>> starsInGameList;
    std::vector<Ref<GameObject>> starsEOLList;
    Ref<GameObject> starUIPrefab;

    // Tabs, cards and the upgrade confirmation panel.
    std::vector<Ref<Button>> commonPanelButtonList;
    std::vector<Ref<GameObject>> commonPanelSelectedList;
    std::vector<Ref<UpgradeElementButton>> upgradeElementButtonList;
    Ref<Text> elementTitleTMRPO;
    Ref<RectTransform> confirmUpgradePanel;
    Ref<Text> confirmUpgradeLevelTmpro;
    Ref<Image> confirmUpgradeImage;
    Ref<Button> confirmUpgradeButton;
    Ref<GameObject> noMoneyUpgradeButton;
    Ref<GameObject> confirmPriceBG;
    Ref<Text> confirmUpgradePriceTmpro;
    Ref<Button> exitConfirmUpgradePanelButton;
    Ref<ParticleSystem> confirmUpgradePS;

    // End-of-level unlock.
    Ref<GameObject> eolUnlockElementPanel;
    Ref<Image> eolUnlockElementImage;
    Ref<Image> eolUnlockElementFillImage;
    Ref<GameObject> unlockNewElement;
    Ref<Text> percentageTMPRO;
    Ref<Text> addedMoneyTxt;
    Ref<Image> unlockedElementImages;

    // Settings (sound and vibration toggles behind the gear button).
    Ref<GameObject> settingsPanel;
    Ref<Text> soundToggleTxt;
    Ref<Text> vibrationToggleTxt;
    Ref<Text> fpsToggleTxt;
    Ref<GameObject> fpsCounter;  // the frame counter's label (its ShowFPS), off unless switched on

    void Awake() override;
    void Start() override;

    // Screen flow.
    void OnClickPlayButton();
    void StartTheGame();
    void EndGame(bool isWin);
    void OnClickContinueButton();
    void NextLevel();
    void RestartLevel();
    // The level is won: from now until the scene reloads the restart control is
    // hidden and does nothing, so the win is always saved.
    void LockRestart();
    bool isRestartLocked() const { return _restartLocked; }

    // The land choice panel.
    void ToggleLandChoice(bool enable);

    // Coins.
    void UpdateCoinText(bool withAnim);
    void ActivateMoneyUI(int moneyToAdd);

    // Progress bar and stars.
    void RefreshWinBar(int noOfAllElement, int numberOfFinishedElement, float barfillAmount);
    void SetStarMoneySystem(int percentage, bool isInGame);

    // Tabs, cards and upgrades.
    void RefreshCommonPanel(int id);
    void OnClickCommonPanelButton(int panelId);
    void RefreshCardsButton();
    Sequence ToggleCardGamePanelCor(bool enable);
    void OnClickElementCardUpgrade(UpgradeElementButton& upgradeElement);
    void ToggleConfirmUpgradePanel(bool isOpen, bool withAnim);
    void OnClickConfirmUpgrade();
    void OnClickExitConfirmUpgrade();

    // End-of-level unlock.
    void SetEOLUnlockElementImage(bool isLevelContainUnlock, TileType tileType,
                                  const std::string& fillImageSprite, int startPer, int endPer);
    void StartEOLUnlockElement();
    void OpenUnlockElementPanel();

    // Settings.
    void OnClickSettingsButton();
    void OnClickCloseSettings();
    void OnClickToggleSound();
    void OnClickToggleVibration();
    void OnClickToggleFps();
    void RefreshSettingsPanel();
    // Mutes the master volume when the saved sound setting is off, else restores it.
    void ApplySoundSetting();
    // Shows the frame counter when the saved setting is on.
    void ApplyFpsSetting();

    // Run-time state, readable by tests and the automation runner.
    int currentMoneyToAdd() const { return _currentMoneyToAdd; }
    bool canPressUpgradeCard() const { return _canPressUpgradeCard; }
    bool canPressConfirm() const { return _canPressConfirm; }
    int startEolUnlockElementPercentage() const { return _startEolUnlockElementPercentage; }
    int endEolUnlockElementPercentage() const { return _endEolUnlockElementPercentage; }
    TileType tileTypeToUnlock() const { return _tileTypeToUnlock; }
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
