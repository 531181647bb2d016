// The people figures move: every figure runs the people state machine, whose
// entry state draws one of four variants at random, and over time every
// variant shows; the draws come from a stream of their own, so figures never
// shift the game's draws.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/model/tile_data.h"
#include "game/ui/ui_test_support.h"
#include "platform/fx/animator.h"

namespace hex::testing_uiflow {
namespace {

TEST(PeopleMotion, EveryFigurePicksItsVariantsAtRandomWithoutTouchingTheGamesDraws) {
    Game game({{"mergeTutorial_", 1}});
    ASSERT_FALSE(game.merge().peopleHexaList.empty());
    std::vector<Ref<Animator>> figures;
    for (const Ref<TileData>& look : game.merge().peopleHexaList) {
        GameObject& copy = game.engine.scene().Instantiate(look->gameObject());
        for (GameObject* part : copy.transform().children()) {
            if (part->name != "person") continue;
            Animator* animator = part->GetComponent<Animator>();
            ASSERT_NE(animator, nullptr) << look->gameObject().name;
            figures.emplace_back(animator);
        }
    }
    ASSERT_GE(figures.size(), 3u);

    const Random before = game.engine.random();
    std::set<std::string> seen;
    std::set<int> drawn;
    for (int frame = 0; frame < 30 * 60; ++frame) {
        game.Frames(1);
        for (const Ref<Animator>& figure : figures) {
            if (const AnimatorState* state = figure->currentStateInfo()) seen.insert(state->name);
            drawn.insert(figure->GetInteger("random"));
        }
    }
    EXPECT_EQ(seen, (std::set<std::string>{"Pick", "Bob", "Wave", "Hop", "Stand"}));
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3}));
    Random after = game.engine.random();
    Random expected = before;
    EXPECT_EQ(after.NextU64(), expected.NextU64()) << "the figures drew from the game's generator";
}

}  // namespace
}  // namespace hex::testing_uiflow
