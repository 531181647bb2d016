// The merge controller's construction, its first frame, the set-up of a level's
// elements and the start of play.

#include <algorithm>
#include <cstdint>

#include "game/camera/camera_manager.h"
#include "game/merge/merge_game_play.h"
#include "game/model/game_preferences.h"
#include "game/ui/ui_controller.h"

namespace hex {

void MergeGamePlay::Start() {
    mergeTutorialItemId = 0;
    isDropFinalItemTutorialDone = IsMergeTutorialDone();
    tutorialFillPos = IsMergeTutorialDone();

    // The next element to unlock is the first locked one; later ones wait.
    const Element* next = nullptr;
    for (const Element& element : allElementList) {
        if (GetElementLevel(element.tileType) < 0) {
            next = &element;
            break;
        }
    }
    UIController* ui = UIController::instance.get();
    if (next && !next->unlockSprite.empty()) {
        // A negative saved state reads as state 0 here, so the range never divides by zero.
        // Worked in 64 bits: a stored state or percentage near the 32-bit limit
        // must not overflow.
        const int64_t state = std::max<int64_t>(GamePreferences::GetState(engine()), 0);
        const int start = GetUnlockElementPercentage();
        const int step = engine().random().RangeExclusive(static_cast<int>(50 / (state + 1)),
                                                          static_cast<int>(60 / (state + 1)));
        int end = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(start) + step, 100));
        // The first level of the game always unlocks, so the card panel is met early.
        if (state == 0 && GamePreferences::GetLevel(engine()) == 0) end = 100;
        if (ui) ui->SetEOLUnlockElementImage(true, next->tileType, next->unlockSprite, start, end);
    } else if (ui && ui->eolUnlockElementPanel) {
        ui->eolUnlockElementPanel->SetActive(false);
    }

    if (!IsMergeTutorialDone()) StartPlayButtonTutorial();
}

void MergeGamePlay::InitializeMergeGame(int elementsInLevel,
                                        std::vector<Ref<TileInformation>>& tileList,
                                        int moneyPerStar) {
    const int n = elementsInLevel;
    moneyPerStarCurrentLevel = moneyPerStar;
    _numberOfElementToWin = n;
    _currenNumberOfElementToWin = n;

    if (!_tilesList->empty()) _tilesList->clear();
    _tilesList = &tileList;

    // The level's own elements where they are unlocked, else every element;
    // the unlocked ones in list order, over and over, until there are n
    // entries; at most n passes, so with none unlocked the list stays empty.
    std::vector<int> candidates;
    for (int id : levelElementIDs) {
        const Element* element = GetElement(id);
        if (element && GetElementLevel(element->tileType) >= 0) candidates.push_back(id);
    }
    if (candidates.empty()) {
        for (const Element& element : allElementList) candidates.push_back(element.ID);
    }
    _currentElementIDList.clear();
    for (int pass = 0; pass < n && static_cast<int>(_currentElementIDList.size()) < n; ++pass) {
        for (int id : candidates) {
            if (static_cast<int>(_currentElementIDList.size()) >= n) break;
            const Element* candidate = GetElement(id);
            if (!candidate || GetElementLevel(candidate->tileType) < 0) continue;
            _currentElementIDList.push_back(candidate->ID);
            if (Element* element = GetElement(candidate->ID); element && !element->useThisLevel) {
                element->useThisLevel = true;
                ItemsOf(*element);
                element->maxNumberOfItems = element->FullNumberOfItems();
            }
        }
    }

    if (UIController* ui = UIController::instance.get()) ui->RefreshWinBar(n, 0, 0.0f);
    ToggleArrowAboveArea(true, CenterOfVectors(*_tilesList));
}

void MergeGamePlay::StartMergeGame() {
    ToggleMergeTutorialHand(false);
    ToggleArrowAboveArea(false, glm::vec3(0.0f));
    CameraManager* camera =
        _cameraManager ? _cameraManager.even_if_destroyed() : CameraManager::instance.get();
    if (camera) camera->MovingToNormalPlayCam(true);
    playerDragingItem = false;
    StartCoroutine(FillMergePositions());
    isMergeGameOn = true;
    _canHoldNewItem = true;
    canDragItems = true;
}

}  // namespace hex
