// The win check and the end of a level: counting confirmed final items, the
// claimed share of the area, the fill of a mostly claimed area, people on the
// new land, the saved land records, and the ambient birds after a confirm.

#include <string>

#include "game/land/land_support.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/ui/ui_controller.h"
#include "platform/core/log.h"

namespace hex {
namespace {

// The confirmed target carries the first flag, hexagons reached by a spread or by the final fill
// the second.
bool Claimed(const TileInformation& tile) {
    return tile.isLandChanged || tile.isChangedByNeighbor;
}

// The claimed share above which the rest of the area is filled at the win.
constexpr float kFillAbovePercent = 80.0f;

}  // namespace

// Counts one finished item per call, so it must run once per confirm, and after the claim flags
// are set, since the end of the level measures the share from them. With 5 in total and 3 left, a
// call leaves 2 and shows 3 finished, a fill of 0.6.
void MergeGamePlay::CheckWinning() {
    --_currenNumberOfElementToWin;
    const int total = _numberOfElementToWin;
    const int finished = total - _currenNumberOfElementToWin;
    if (UIController* ui = UIController::instance.get()) {
        const float fill =
            total != 0 ? static_cast<float>(finished) / static_cast<float>(total) : 0.0f;
        ui->RefreshWinBar(total, finished, fill);
    }
    if (_currenNumberOfElementToWin <= 0) {
        if (UIController* ui = UIController::instance.get()) ui->LockRestart();
        StartCoroutine(SaveLandsCor());
        isMergeGameOn = false;
    }
}

float MergeGamePlay::GetPercentageOfWin() {
    if (!_tilesList || _tilesList->empty()) return 0.0f;
    int claimed = 0;
    for (const Ref<TileInformation>& tile : *_tilesList) {
        if (tile.even_if_destroyed() && Claimed(*tile)) ++claimed;
    }
    // An empty entry counts in the divisor but not as claimed. 40 of 50 gives 80, which is not
    // above the fill limit; 41 of 50 gives 82, which is.
    return static_cast<float>(claimed) / static_cast<float>(_tilesList->size()) * 100.0f;
}

Sequence MergeGamePlay::SaveLandsCor() {
    // The fill runs before the people are placed, because it sets the flag they look for. The wait
    // outlasts the 0.3 s in which a filled hexagon rises and drops.
    if (GetPercentageOfWin() > kFillAbovePercent) FillAllLands();
    co_await WaitSeconds(1.0);
    if (UIController* ui = UIController::instance.get()) ui->EndGame(true);
    ShowRandomPeopleEndGame();
}

void MergeGamePlay::FillAllLands() {
    if (!_tilesList) return;
    Random& random = land::RandomOf(*this);
    // A copy, so that whatever a change does to the list cannot shift the walk.
    const std::vector<Ref<TileInformation>> tiles = *_tilesList;
    for (const Ref<TileInformation>& ref : tiles) {
        TileInformation* tile = ref.if_alive();
        if (!tile || Claimed(*tile)) continue;
        tile->isChangedByNeighbor = true;
        // Unlocked look, no delay, animated: this takes the rise and drop path of ChangeLandNow,
        // with a fresh draw for each hexagon.
        ChangeLandNow(land::DrawPlainLand(random), *tile, true, false, true);
    }
}

void MergeGamePlay::ShowRandomPeopleEndGame() {
    if (!_tilesList) return;
    Random& random = land::RandomOf(*this);
    const std::vector<Ref<TileInformation>> tiles = *_tilesList;
    for (const Ref<TileInformation>& ref : tiles) {
        TileInformation* tile = ref.if_alive();
        // People go only on land claimed through a neighbour, not on a confirmed target or on
        // water.
        if (!tile || tile->isLandChanged || tile->type == TileType::Water ||
            !tile->isChangedByNeighbor) {
            continue;
        }
        // Range includes both ends, so this is a chance of one in four.
        if (random.Range(0, 3) != 1) continue;
        if (peopleHexaList.empty()) {
            Log::Write("ShowRandomPeopleEndGame: peopleHexaList is empty, no people placed");
            return;
        }
        // The upper end is included, hence the minus one; the empty list has been ruled out above.
        const int pick = random.Range(0, static_cast<int>(peopleHexaList.size()) - 1);
        const TileData* people = peopleHexaList[pick].even_if_destroyed();
        if (!people) {
            Log::Write("ShowRandomPeopleEndGame: peopleHexaList entry " + std::to_string(pick) +
                       " is empty");
            continue;
        }
        // The present land visual goes first, as the people entry is a whole TileData visual that
        // takes its place.
        if (TileData* visual = tile->gameObject().GetComponentInChildren<TileData>()) {
            scene().Destroy(visual->gameObject());
        }
        scene().Instantiate(people->gameObject(), &tile->transform());
    }
}

void MergeGamePlay::SaveChangedTiles() {
    if (!_tilesList) return;
    for (const Ref<TileInformation>& ref : *_tilesList) {
        TileInformation* tile = ref.even_if_destroyed();
        if (!tile || !Claimed(*tile)) continue;
        const TileData* visual = tile->gameObject().GetComponentInChildren<TileData>();
        if (!visual) {
            Log::Write("SaveChangedTiles: hexagon " + std::to_string(tile->ID) +
                       " has no land visual; its record is left as it was");
            continue;
        }
        // The type comes from the visual, not from the hexagon: ChangeLandNow swaps the visual and
        // leaves tile->type as it was.
        SaveLandType(tile->ID, visual->type);
    }
}

void MergeGamePlay::CreateAmbientFX() {
    // Values 50 to 99 end it here, so birds come after half the calls. The draw precedes the
    // checks below and advances the shared generator either way.
    if (land::RandomOf(*this).Range(0, 99) >= 50) return;
    if (!birdsFX.even_if_destroyed() || !ambientFXParent) return;
    land::SpawnAt(scene(), *birdsFX, ambientFXParent->transform().position());
}

}  // namespace hex
