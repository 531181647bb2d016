// What the merge board shows when a merge makes a new item: nothing strays
// from the board over the screen while the new item grows in.

#include <gtest/gtest.h>

#include "game/merge/item_controller.h"
#include "game/merge/merge_position_controller.h"
#include "platform/camera/camera.h"
#include "ui_test_support.h"

namespace hex::testing_uiflow {
namespace {

ItemController& ItemIn(Game& game, int slot) {
    return *game.merge()
                .mergePosControllerList.at(static_cast<size_t>(slot))
                ->currentItemController;
}

// Every live particle that shows on the screen over the board's panel or
// below its top edge, where only the board's own pictures belong.
int ParticlesOverTheBoard(Game& game) {
    const Camera* camera = Camera::main();
    const RectTransform* board = game.ui().mergePosPanel->GetComponent<RectTransform>();
    if (!camera || !board) return -1;
    const auto corners = board->GetWorldCorners();
    const float boardTop = camera->WorldToScreenPoint(corners[1]).y;
    int count = 0;
    for (const ParticleSystem* system : game.engine.Get<Particles>().systems()) {
        if (!system) continue;
        for (const Particle& p : system->particles()) {
            const glm::vec3 screen = camera->WorldToScreenPoint(system->WorldPosition(p));
            if (screen.z > 0.0f && screen.y <= boardTop) ++count;
        }
    }
    return count;
}

TEST(BoardEffects, MergesUpToALastItemSendNothingOverTheBoard) {
    Game game;  // the first level's guided board: four base trees in slots 1, 2, 4, 5
    game.Tap("startButton");
    game.Seconds(2.0);
    ASSERT_TRUE(game.merge().isMergeGameOn);
    // Two merges of base items, then the merge of their results into a last item.
    const int pairs[][2] = {{1, 2}, {4, 5}, {2, 5}};
    int seen = 0;
    for (const auto& pair : pairs) {
        game.merge().MergeItem(ItemIn(game, pair[0]), ItemIn(game, pair[1]));
        for (int frame = 0; frame < 30; ++frame) {
            game.Frames(1);
            seen += ParticlesOverTheBoard(game);
        }
    }
    ASSERT_TRUE(ItemIn(game, 5).isThisLastItem);
    EXPECT_EQ(seen, 0);
}

}  // namespace
}  // namespace hex::testing_uiflow
