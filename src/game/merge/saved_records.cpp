// The saved records of the merge controller: land records, element levels,
// unlock progress and tutorial flags.

#include <algorithm>
#include <string>

#include "game/merge/merge_game_play.h"
#include "game/model/game_preferences.h"
#include "platform/core/log.h"
#include "platform/store/store.h"

namespace hex {
namespace {

Store& TheStore(Engine& engine) {
    return GamePreferences::GameStore(engine);
}

// The state is read at every call, so a record always belongs to the state
// being played. A level load asks for every hexagon's key: it is written into
// one buffer that is kept, and is read before the next call.
const std::string& LandRecordKey(Engine& engine, int landID) {
    thread_local std::string key;
    key.assign("state_");
    key += std::to_string(GamePreferences::GetState(engine));
    key += "_hexagon_id_";
    key += std::to_string(landID);
    key += "type_";
    return key;
}

std::string ElementLevelKey(TileType tileType) {
    return "element_" + std::to_string(TileTypeNumber(tileType)) + "_level_";
}

// The elements that are open from the first run.
bool UnlockedFromStart(TileType tileType) {
    const int32_t number = TileTypeNumber(tileType);
    return number >= TileTypeNumber(TileType::Water) &&
           number <= TileTypeNumber(TileType::WaterStorage);
}

}  // namespace

void MergeGamePlay::Awake() {
    instance.TakeLatest(*this);
    // The guided merges belong to the very first level: a save past it that
    // says they were never done (a damaged save) would hold the board to the
    // guide's element and the play button to a card tab that needs them, so
    // they count as done. Mended here, before any first-frame call reads it.
    if (!IsMergeTutorialDone() &&
        (GamePreferences::GetLevel(engine()) != 0 || GamePreferences::GetState(engine()) != 0)) {
        Log::Write(
            "The saved game is past the first level but the guided merges are not marked done; "
            "they count as done");
        SetMergeTutorialDone();
    }
}

TileType MergeGamePlay::LoadLandType(int landID) {
    return static_cast<TileType>(TheStore(engine()).GetInt(LandRecordKey(engine(), landID), 0));
}

void MergeGamePlay::SaveLandType(int landID, TileType tileType) {
    TheStore(engine()).SetInt(LandRecordKey(engine(), landID), TileTypeNumber(tileType));
}

int MergeGamePlay::GetElementLevel(TileType tileType) {
    int level = TheStore(engine()).GetInt(ElementLevelKey(tileType), -1);
    if (level > kTopElementLevel) {
        if (std::find(reportedElementLevels_.begin(), reportedElementLevels_.end(), tileType) ==
            reportedElementLevels_.end()) {
            reportedElementLevels_.push_back(tileType);
            Log::Write("Stored level " + std::to_string(level) + " of " + TileTypeName(tileType) +
                       " is above " + std::to_string(kTopElementLevel) + "; it plays as " +
                       std::to_string(kTopElementLevel));
        }
        level = kTopElementLevel;
    }
    return UnlockedFromStart(tileType) ? std::max(level, 0) : level;
}

void MergeGamePlay::SetElementLevel(TileType tileType) {
    // min(level, 1) + 1 is min(level + 1, 2) without overflow on a stored maximum.
    TheStore(engine()).SetInt(ElementLevelKey(tileType),
                              std::min(GetElementLevel(tileType), 1) + 1);
}

int MergeGamePlay::GetUnlockElementPercentage() {
    return TheStore(engine()).GetInt("unlockElementPercentage_", 0);
}

void MergeGamePlay::SetUnlockElementPercentage(int percentage) {
    TheStore(engine()).SetInt("unlockElementPercentage_", percentage);
}

bool MergeGamePlay::IsMergeTutorialDone() {
    return TheStore(engine()).GetInt("mergeTutorial_", 0) > 0;
}
void MergeGamePlay::SetMergeTutorialDone() {
    TheStore(engine()).SetInt("mergeTutorial_", 1);
}

bool MergeGamePlay::IsEnterToCardAtStart() {
    return TheStore(engine()).GetInt("enterCardGameAtStart_", 0) > 0;
}
void MergeGamePlay::SetEnterToCardAtStart(int enterValue) {
    TheStore(engine()).SetInt("enterCardGameAtStart_", enterValue);
}

bool MergeGamePlay::IsEnterCardPanelTutorialDone() {
    return TheStore(engine()).GetInt("enterCardPanelTutprial_", 0) > 0;
}
void MergeGamePlay::SetEnterCardPanelTutoriaDone() {
    TheStore(engine()).SetInt("enterCardPanelTutprial_", 1);
}

bool MergeGamePlay::IsCardTutorialDone() {
    return TheStore(engine()).GetInt("cardPanelTutorial_", 0) > 0;
}
void MergeGamePlay::SetCardTutorialDone() {
    TheStore(engine()).SetInt("cardPanelTutorial_", 1);
}

}  // namespace hex
