// The flow of screens: main menu, play, end of level, continue and restart.

#include <limits>

#include "game/camera/camera_manager.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/model/game_preferences.h"
#include "game/services/analytics.h"
#include "game/services/game_manager.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_helpers.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hex {

using ui_detail::Show;

namespace {

// One more than `value`, staying at the largest int instead of wrapping.
int NextIndex(int value) {
    return value == std::numeric_limits<int>::max() ? value : value + 1;
}

}  // namespace

void UIController::OnClickPlayButton() {
    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    const bool cardPanelEntered = merge && merge->IsEnterCardPanelTutorialDone();
    // The second level waits until the player has seen the card panel once.
    if (cardPanelEntered || GamePreferences::GetLevel(engine()) != 1) {
        StartTheGame();
        return;
    }
    // Held: the button shakes, and the hand points at the card tab (again, if
    // it was not showing), so the player sees where to go first.
    if (Button* play = startButton.if_alive()) Shake(play->gameObject());
    if (merge && !IsShown(merge->tutorialHandTransform)) {
        merge->StartEnterCardPanelTutorial();
    }
}

void UIController::StartTheGame() {
    StartCoroutine(StartTheGameCoRoutine());
}

Sequence UIController::StartTheGameCoRoutine() {
    Show(mainPanel, false);
    Show(commonMainMenuPanel, false);
    co_await WaitSeconds(0.25);
    Show(inGamePanel, true);
    // The board belongs to the play screen; the main menu does not show it.
    Show(mergePosPanel, true);
    if (MergeGamePlay* merge = ui_detail::MergeOf(*this)) merge->StartMergeGame();
    if (GameManager* game = GameManager::instance.get()) game->isGameOn = true;
    if (Analytics* analytics = Analytics::instance.get()) {
        analytics->GameStartLevel(GamePreferences::GetLevel(engine()));
    }
}

void UIController::EndGame(bool isWin) {
    GameManager* game = GameManager::instance.get();
    if (game) game->isGameOn = false;
    Show(mergePosPanel, false);
    if (isWin) {
        StartCoroutine(WinGamePanelCor());
        if (game) game->VibrateSucess();
        if (Analytics* analytics = Analytics::instance.get()) {
            analytics->GameEndLevel(GamePreferences::GetLevel(engine()), 0);
        }
        return;
    }
    Show(inGamePanel, false);
    if (game) game->VibrateFailure();
}

Sequence UIController::WinGamePanelCor() {
    co_await WaitSeconds(3.0);

    Show(inGamePanel, false);
    Show(mainBarCommonPanel, false);
    Show(commonMainMenuPanel, true);
    Show(endOfAreaWinPanel, true);

    if (CameraManager* camera = CameraManager::instance.get())
        camera->ToggleControlCam(false, false);

    MergeGamePlay* merge = ui_detail::MergeOf(*this);
    const float percentage = merge ? merge->GetPercentageOfWin() : 0.0f;
    SetStarMoneySystem(ui_detail::TruncatePercentage(percentage), false);

    StartEOLUnlockElement();

    // Stored in the order the saved progress is written at a level's end:
    // unlock, level, lands, coins (all in this frame, so they land together).
    if (merge) {
        if (_endEolUnlockElementPercentage == 100) {
            merge->SetEnterToCardAtStart(1);
            merge->SetElementLevel(_tileTypeToUnlock);
            merge->SetUnlockElementPercentage(0);
        } else {
            merge->SetUnlockElementPercentage(_endEolUnlockElementPercentage);
        }
    }

    const LevelInfo* level = LevelInfo::instance.get();
    const int won = level ? level->levelCurrent : GamePreferences::GetLevel(engine());
    GamePreferences::SetLevel(engine(), NextIndex(won));

    if (merge) merge->SaveChangedTiles();

    GamePreferences::AddGameCoins(engine(), _currentMoneyToAdd);

    if (GameManager* game = GameManager::instance.get()) game->VibrateSucess();
}

void UIController::OnClickContinueButton() {
    NextLevel();
}

void UIController::NextLevel() {
    if (LevelGenerator* levels = LevelGenerator::Instance.get()) {
        // After the last state the number keeps growing: the campaign plays
        // again from its first state, on land records of the new numbers.
        if (GamePreferences::GetLevel(engine()) >= levels->numberOfAllLevels) {
            levels->MoveToNextState(levels->stateID);
        }
    }
    if (GameManager* game = GameManager::instance.get()) game->NextLevel(0.1f);
}

void UIController::RestartLevel() {
    // A reload between the win and the level-end save would throw the win away.
    if (_restartLocked) return;
    if (GameManager* game = GameManager::instance.get()) game->RestartLevel(0.1f);
}

}  // namespace hex

namespace hex {

void UIController::LockRestart() {
    _restartLocked = true;
    Show(restartButton, false);
}

}  // namespace hex
