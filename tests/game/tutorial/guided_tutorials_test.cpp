/*
 * Plays the guided start of the merge board with fed pointer input and checks the tutorial hand
 * and the area arrow along the way. FirstRun brings up the first level; most tests then start the
 * merge game, wait for the hand, drag an item and look at the slots and tutorial flags. Each
 * press, move and release is followed by a step before its effect is checked. Two tests cover the
 * menu before play, where the hand pulses over the play button and the arrow bobs over the area,
 * and both guides end when the game starts.
 */
#include <gtest/gtest.h>

#include "game/merge/board_fixture.h"
#include "platform/ui/rect_utility.h"

namespace hex {
namespace {

using testing_board::BoardWorld;
using testing_board::kTrees;

// A first run: the first level loaded, nothing of the tutorials done.
struct FirstRun : BoardWorld {
    FirstRun() {
        Build();
        Step(2);
    }
    GameObject& hand() { return merge->tutorialHandTransform->gameObject(); }
    // Drops z; x and y are compared directly with the screen points of slots and tiles.
    glm::vec2 HandAt() { return glm::vec2(hand().transform().position()); }
    // Frames until the hand shows; false when it does not within `limit`.
    bool UntilHandShows(int limit = 90) {
        // Checks before stepping, so a hand that already shows costs no frame; the return after
        // the loop covers the last step.
        for (int frame = 0; frame < limit; ++frame) {
            if (hand().activeSelf()) return true;
            Step();
        }
        return hand().activeSelf();
    }
    glm::vec2 TileScreen(size_t index) { return ScreenOf(merge->tiles().at(index)->gameObject()); }
};

// Close to a point, allowing one frame of the hand's motion along its path.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, float slack, const std::string& what) {
    // The fixed 2 units come on top of the slack, so small deviations pass even where the hand
    // moves little per frame.
    EXPECT_LT(glm::distance(actual, expected), slack + 2.0f)
        << what << ": at " << actual.x << "," << actual.y << " not " << expected.x << ","
        << expected.y;
}

TEST(GuidedMerges, TheHandLeadsThroughTwoBasePairsThenTheTwoSecondItems) {
    FirstRun world;
    world.merge->StartMergeGame();
    // Slots of the hand's path for each guided merge, which the player then plays.
    struct Step {
        int from;
        int to;
        int itemId;  // chain index of the guided items
    };
    // The order matters: merging 1 into 2 and 4 into 5 leaves an item of index 1 in slots 2 and 5,
    // and the third step merges those two.
    const Step steps[] = {{1, 2, 0}, {4, 5, 0}, {2, 5, 1}};
    for (const Step& step : steps) {
        const std::string what = std::to_string(step.from) + " to " + std::to_string(step.to);
        ASSERT_TRUE(world.UntilHandShows()) << what;
        EXPECT_EQ(world.merge->mergeTutorialItemId, step.itemId) << what;
        const glm::vec2 from = world.SlotScreen(step.from);
        const glm::vec2 to = world.SlotScreen(step.to);
        // One way takes a second, or 30 frames, so this is the hand's travel in a single frame.
        const float perFrame = glm::distance(from, to) / 30.0f;
        ExpectNear(world.HandAt(), from, perFrame, what + ", start");
        // After 29 steps the hand is within a frame of the far end, and 30 more bring it back to
        // the start.
        world.Step(29);
        ExpectNear(world.HandAt(), to, perFrame, what + ", after a second");
        world.Step(30);
        ExpectNear(world.HandAt(), from, perFrame, what + ", and back");

        world.input().FeedPointerDown(from);
        world.Step();
        EXPECT_FALSE(world.hand().activeSelf()) << what << ": the press hides the hand";
        EXPECT_FALSE(world.merge->IsMergeTutorialDone());
        // The drag goes in quarters with a step after each, so the game sees the pointer travel
        // along the path instead of jumping.
        for (int k = 1; k <= 4; ++k) {
            world.input().FeedPointerMove(from + (to - from) * (static_cast<float>(k) / 4.0f));
            world.Step();
        }
        world.Step(2);
        world.input().FeedPointerUp(to);
        world.Step();
        ASSERT_NE(world.ItemIn(step.to), nullptr) << what;
        // Two items of one index merge into the next in the chain, so two of index 0 leave one of
        // index 1 in the target slot.
        EXPECT_EQ(world.ItemIn(step.to)->ID, step.itemId + 1) << what;
        EXPECT_EQ(world.ItemIn(step.from), nullptr) << what << ": the tutorial refills nothing";
    }
    EXPECT_TRUE(world.merge->IsMergeTutorialDone());
    // The third merge turned two items of index 1 into one of index 2, which ends the chain.
    EXPECT_TRUE(world.ItemIn(5)->isThisLastItem);

    // The last guided merge made the first last item: the drop guide runs from
    // its slot to the level's first hexagon, and the merge guide is over.
    EXPECT_FALSE(world.merge->isDropFinalItemTutorialDone);
    ASSERT_TRUE(world.hand().activeSelf());
    world.Step(29);
    // About half the path after 29 steps means some two seconds one way, so one frame's travel is
    // a sixtieth of the distance.
    ExpectNear(world.HandAt(), (world.SlotScreen(5) + world.TileScreen(0)) * 0.5f,
               glm::distance(world.SlotScreen(5), world.TileScreen(0)) / 60.0f, "halfway down");
    world.Seconds(1.0);
    EXPECT_TRUE(world.hand().activeSelf()) << "no later fill moves the hand any more";
}

TEST(GuidedMerges, ReleasingAGuidedItemWithoutAMergeShowsTheHandAgain) {
    FirstRun world;
    world.merge->StartMergeGame();
    ASSERT_TRUE(world.UntilHandShows());
    const glm::vec2 from = world.SlotScreen(1);
    world.input().FeedPointerDown(from);
    world.Step();
    EXPECT_FALSE(world.hand().activeSelf());
    // Moves 200 units away from the slot, where the item finds no partner; after the release it is
    // in slot 1 again with its ID still 0.
    world.input().FeedPointerMove(from + glm::vec2(0.0f, 200.0f));
    world.Step(3);
    world.input().FeedPointerUp(from + glm::vec2(0.0f, 200.0f));
    world.Step();
    EXPECT_TRUE(world.hand().activeSelf());
    EXPECT_EQ(world.ItemIn(1)->ID, 0);
}

// The drop guide ends only with a release over land that showed a final item.
TEST(DropTutorial, EndsWhenTheFirstLastItemHasShownItsFinalItemOverLand) {
    struct Case {
        bool overLand;
        bool done;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        FirstRun world;
        world.merge->StartMergeGame();
        world.Seconds(1.5);
        // Placing an item of index 2 straight into slot 0 brings up the hand without playing the
        // three guided merges first.
        world.merge->CreateNewItem(true, world.Slot(0), kTrees, 2, false, false);
        world.Step();
        ASSERT_TRUE(world.hand().activeSelf());

        world.input().FeedPointerDown(world.SlotScreen(0));
        world.Step();
        EXPECT_FALSE(world.hand().activeSelf()) << "the press hides the hand";
        // The fixed point is the case without land under the pointer: the guide stays unfinished,
        // and the hand has to come back.
        const glm::vec2 end = c.overLand ? world.TileScreen(0) : glm::vec2(540.0f, 1880.0f);
        for (int k = 1; k <= 3; ++k) {
            // The third move lands on the end point itself, so the release happens where the
            // pointer already is.
            world.input().FeedPointerMove(world.SlotScreen(0) +
                                          (end - world.SlotScreen(0)) * (k / 3.0f));
            world.Step();
        }
        world.input().FeedPointerUp(end);
        world.Step();
        EXPECT_EQ(world.merge->isDropFinalItemTutorialDone, c.done) << c.overLand;
        EXPECT_EQ(world.hand().activeSelf(), !c.done) << c.overLand;
    }
}

TEST(PlayButtonHand, PulsesOverPlayUntilTheGameStarts) {
    BoardWorld world;
    world.Build();
    GameObject& play =
        CreateUiObject(world.engine.scene(), "startButton", &world.overlay->transform());
    play.GetComponent<RectTransform>()->SetAnchoredPosition(glm::vec2(120.0f, -300.0f));
    world.ui->startButton = &play.AddComponent<Button>();
    // The fixture's interface never wakes, so it has not taken its slot.
    UIController::instance.TakeLatest(*world.ui);
    world.Step(2);

    GameObject& hand = world.merge->tutorialHandTransform->gameObject();
    ASSERT_TRUE(hand.activeSelf());
    // The fingertip on the button, below the middle where its word stands.
    const glm::vec2 fingertip =
        RectTransformUtility::WorldToScreenPoint(nullptr, hand.transform().position());
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(
        *play.GetComponent<RectTransform>(), fingertip));
    // The margin of one unit demands a visible offset below the middle, not one that rounding
    // could produce.
    EXPECT_LT(hand.transform().position().y, play.transform().position().y - 1.0f);
    // Down to 0.65 in 0.65 s and back again, over and over.
    float smallest = 1.0f, largest = 0.0f;
    // Sixty frames are 2 s, longer than the 1.3 s of a full pulse, so both extremes occur. A frame
    // changes the scale by about 0.35 / 19.5 = 0.018 on average, which the tolerance of 0.02
    // allows for.
    for (int frame = 0; frame < 60; ++frame) {
        const glm::vec3 scale = hand.transform().localScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        smallest = std::min(smallest, scale.x);
        largest = std::max(largest, scale.x);
        world.Step();
    }
    EXPECT_NEAR(smallest, 0.65f, 0.02f);
    EXPECT_NEAR(largest, 1.0f, 0.02f);

    world.merge->StartMergeGame();
    // Checked without a step: the hand is hidden at once and its scale is back at 1, so the merge
    // guide, which uses the same hand, does not start with a shrunken one.
    EXPECT_FALSE(hand.activeSelf());
    EXPECT_EQ(hand.transform().localScale(), glm::vec3(1.0f));
    // The slot is static and outlives this world, so it is emptied before the controller goes
    // away.
    UIController::instance.Clear();
}

TEST(AreaArrow, BobsOverTheAreaCentreInTheMenuAndGoesAtPlay) {
    FirstRun world;
    ASSERT_TRUE(world.merge->_arrow);
    GameObject& arrow = *world.merge->_arrow;
    const glm::vec3 centre = world.merge->CenterOfVectors(world.merge->tiles());
    // A separately computed mean of the tile positions confirms the centre before the arrow is
    // measured against it.
    glm::vec3 sum(0.0f);
    for (const Ref<TileInformation>& tile : world.merge->tiles())
        sum += tile->transform().position();
    EXPECT_LT(glm::distance(centre, sum / static_cast<float>(world.merge->tiles().size())), 1e-5f);

    // The start values lie far beyond the expected heights on the opposite side, so the first
    // sample replaces both.
    float lowest = 100.0f, highest = -100.0f;
    for (int frame = 0; frame < 75; ++frame) {
        const glm::vec3 at = arrow.transform().position();
        EXPECT_FLOAT_EQ(at.x, centre.x);
        EXPECT_FLOAT_EQ(at.z, centre.z);
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
        world.Step();
    }
    // Heights are sampled once per frame and can miss the exact turning points, hence the
    // tolerances around 5 and 2.5 above the centre.
    EXPECT_NEAR(highest, centre.y + 5.0f, 0.3f);
    EXPECT_NEAR(lowest, centre.y + 2.5f, 0.1f);

    world.merge->StartMergeGame();
    // The arrow is destroyed and not merely hidden: the handle is empty and the object is no
    // longer alive.
    EXPECT_FALSE(world.merge->_arrow);
    EXPECT_FALSE(arrow.alive());
}

}  // namespace
}  // namespace hex
