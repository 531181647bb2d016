// Replacing a hexagon's land visual, and the rule that decides what happens to
// a hexagon a land detector reports.

#include <algorithm>
#include <string>

#include "game/land/land_support.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "platform/core/log.h"
#include "platform/fx/outline.h"

namespace hex {
namespace {

// How far an animated change lifts a visual, and how long each half takes.
constexpr float kLift = 1.5f;
constexpr float kHalf = 0.15f;

void Show(const Ref<GameObject>& object) {
    if (object) object->SetActive(true);
}

// The looks under a hexagon come in the order they were made. When `shown`
// takes over, every older one goes: the one it replaces, and any left by an
// earlier change still under way. Newer ones (a later change waiting to show)
// stay, so the latest change has the last word.
void RetireOlderLooks(Scene& scene, const Ref<GameObject>& hexagon, const Ref<GameObject>& shown) {
    if (!hexagon || !shown) return;
    const std::vector<GameObject*> looks = hexagon->transform().children();
    for (GameObject* look : looks) {
        if (look == shown.even_if_destroyed()) return;
        scene.Destroy(look);
    }
}

}  // namespace

void MergeGamePlay::ChangeNeighborNow(TileInformation& tileInfo, bool isItemConfirmed) {
    if (_currenTileInfoToChangeLand == &tileInfo) return;
    if (!isItemConfirmed) {
        if (tileInfo.isLandChanged || tileInfo.isChangedByNeighbor) return;
        const bool listed =
            std::any_of(_currentNeighborsTileInfo.begin(), _currentNeighborsTileInfo.end(),
                        [&tileInfo](const Ref<TileInformation>& t) { return t == &tileInfo; });
        if (listed) return;
        _currentNeighborsTileInfo.emplace_back(&tileInfo);
        Outline::SetOnIn(tileInfo.gameObject(), true);
        return;
    }
    if (tileInfo.isLandChanged) return;
    TileType type = tileInfo.type;
    if (type == TileType::V1) type = land::DrawPlainLand(land::RandomOf(*this));
    ChangeLandNow(type, tileInfo, true, true, true);
}

void MergeGamePlay::ChangeLandNow(TileType tileType, TileInformation& tileInfo, bool isHexaUnlocked,
                                  bool withDelay, bool withAnim) {
    Transform& hexagon = tileInfo.transform();
    const Ref<GameObject> oldVisual(hexagon.childCount() > 0 ? &hexagon.GetChild(0)->gameObject()
                                                             : nullptr);
    const TileData* look = isHexaUnlocked ? GetUnlockedTile(tileType) : GetLockTiledata(tileType);
    if (!look) {
        // A type that no list covers keeps the hexagon's present look. The
        // unlocked lookup has written its own line already.
        if (!isHexaUnlocked) {
            Log::Write("ChangeLandNow: no locked land visual for " + TileTypeName(tileType) +
                       "; hexagon " + std::to_string(tileInfo.ID) + " keeps its look");
        }
        return;
    }
    // A change still under way here (its new look waiting, hidden) gives way
    // to this one: only the look in place stays, to be replaced.
    const std::vector<GameObject*> looks = hexagon.children();
    for (size_t i = 1; i < looks.size(); ++i) scene().Destroy(looks[i]);
    GameObject& created = scene().Instantiate(look->gameObject(), &hexagon);
    created.SetActive(false);
    const Ref<GameObject> newVisual(&created);
    const Ref<GameObject> hexagonObject(&tileInfo.gameObject());
    Scene* owner = &scene();
    Tweens& tweens = land::TweensOf(*this);

    if (!withAnim) {
        RetireOlderLooks(*owner, hexagonObject, newVisual);
        created.SetActive(true);
        tweens.PunchScale(created, glm::vec3(0.25f), 0.4f, 10, 1.0f).SetEase(Ease::Linear);
        return;
    }
    if (!withDelay) {
        // Rise and drop: the old look stays while the hidden new one rises, then
        // the new one shows up high and drops into place.
        const float restY = created.transform().localPosition().y;
        tweens.LocalMoveY(created, restY + kLift, kHalf)
            .SetEase(Ease::Linear)
            .OnComplete([owner, &tweens, hexagonObject, newVisual, restY] {
                // A later change took over: the looks are its business now.
                if (!newVisual) return;
                Show(newVisual);
                RetireOlderLooks(*owner, hexagonObject, newVisual);
                tweens.LocalMoveY(*newVisual, restY, kHalf).SetEase(Ease::Linear);
            });
        return;
    }
    if (!oldVisual) {
        // Nothing to lift: the new look shows where it belongs.
        created.SetActive(true);
        RetireOlderLooks(*owner, hexagonObject, newVisual);
        return;
    }
    // Lift and replace: the old look rises, and the new one takes its place up
    // there and drops back to the height the old one stood at. An old look
    // already on its way up (for an earlier change) stood where it rose from.
    const auto lifting = liftedFrom_.find(oldVisual.even_if_destroyed());
    const float restY =
        lifting != liftedFrom_.end() ? lifting->second : oldVisual->transform().localPosition().y;
    liftedFrom_[oldVisual.even_if_destroyed()] = restY;
    Ref<MergeGamePlay> self(this);
    tweens.LocalMoveY(*oldVisual, restY + kLift, kHalf)
        .SetEase(Ease::Linear)
        .OnComplete([self, owner, &tweens, hexagonObject, oldVisual, newVisual, restY] {
            if (!newVisual) return;  // a later change took over, and rests the look itself
            if (MergeGamePlay* game = self.if_alive())
                game->liftedFrom_.erase(oldVisual.even_if_destroyed());
            Show(newVisual);
            if (oldVisual.even_if_destroyed())
                newVisual->transform().SetPosition(oldVisual->transform().position());
            RetireOlderLooks(*owner, hexagonObject, newVisual);
            tweens.LocalMoveY(*newVisual, restY, kHalf).SetEase(Ease::Linear);
        });
}

}  // namespace hex
