// The land detector's trigger, the land choice buttons and the people figures.

#include "game/land/land_detector.h"

#include "game/land/land_support.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_information.h"
#include "platform/physics/collider.h"

namespace hex {

// The detector's flag decides what the touch does: ChangeNeighborNow lists and outlines the
// hexagon for a preview, or changes its land for a spread. The flag must therefore be set before
// the first contact.
void LandDetector::OnTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.tag != "Land") return;
    auto* tile = object.GetComponent<TileInformation>();
    MergeGamePlay* game = MergeGamePlay::instance.get();
    if (tile && game) game->ChangeNeighborNow(*tile, isItemConfirmed);
}

void ChangeLandChoice::OnClickConfirmChangeLand() {
    if (MergeGamePlay* game = MergeGamePlay::instance.get()) game->ConfirmChangeLand();
}

void ChangeLandChoice::OnClickRejectChangeLand() {
    if (MergeGamePlay* game = MergeGamePlay::instance.get()) game->RejectChangeLand();
}

void PeopleController::Start() {
    // Remembered before the scale goes to zero; ShowPeopleNow grows the figure back to it.
    initialScale_ = transform().localScale();
    transform().SetLocalScale(glm::vec3(0.0f));
    Invoke("ShowPeopleNow", 0.25, [this] { ShowPeopleNow(); });
}

// Grows to 1.3 times the resting scale in 0.75 s, then settles in 0.4 s, about 1.4 s after Start.
void PeopleController::ShowPeopleNow() {
    GameObject& figure = gameObject();
    Tweens& tweens = land::TweensOf(*this);
    const glm::vec3 rest = initialScale_;
    tweens.Scale(figure, rest * 1.3f, 0.75f)
        .SetEase(Ease::Linear)
        .OnComplete([&tweens, figure = Ref<GameObject>(&figure), rest] {
            // The figure may be destroyed while it still grows, hence the check.
            if (figure) tweens.Scale(*figure, rest, 0.4f).SetEase(Ease::Linear);
        });
}

}  // namespace hex
