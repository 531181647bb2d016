// The arrow that bobs above the area to play while the level waits in the menu.

#include "game/merge/merge_game_play.h"
#include "game/model/tile_information.h"
#include "platform/tween/tween.h"

namespace hex {

namespace {
// How high over the area's centre the arrow's head floats at the top of its bob,
// and how far it sinks: low enough to stay below the area's name in the menu.
constexpr float kArrowTop = 5.0f;
constexpr float kArrowBob = 2.5f;
}  // namespace

void MergeGamePlay::ToggleArrowAboveArea(bool enable, const glm::vec3& pos) {
    Tweens& tweens = engine().Get<Tweens>();
    if (GameObject* arrow = _arrow.if_alive()) {
        tweens.KillTweens(*arrow);
        scene().Destroy(*arrow);
    }
    _arrow = nullptr;
    if (!enable || !arrowAboveAreaPrefab.even_if_destroyed()) return;
    const glm::vec3 top = pos + glm::vec3(0.0f, kArrowTop, 0.0f);
    GameObject& arrow = scene().Instantiate(*arrowAboveAreaPrefab, top,
                                            arrowAboveAreaPrefab->transform().rotation());
    _arrow = &arrow;
    tweens.MoveY(arrow, top.y - kArrowBob, 1.0f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::Linear);
}

glm::vec3 MergeGamePlay::CenterOfVectors(const std::vector<Ref<TileInformation>>& tiles) {
    glm::vec3 sum(0.0f);
    int count = 0;
    for (const Ref<TileInformation>& tile : tiles) {
        if (!tile.even_if_destroyed()) continue;
        sum += tile->transform().position();
        ++count;
    }
    // A level always has hexagons; an empty list centres on the origin rather than on NaN.
    return count > 0 ? sum / static_cast<float>(count) : glm::vec3(0.0f);
}

}  // namespace hex
