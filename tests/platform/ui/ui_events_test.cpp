/*
 * Plays pointer gestures against small UI scenes and checks which element's handlers run. Each
 * Down, Move or Up of the fixture feeds one pointer event and steps one frame, and Count attaches
 * handlers that add to counters the test reads afterwards. Together the tests fix the routing
 * rules: the topmost target is hit, the nearest object with handlers going up from it takes the
 * press, and that object keeps the press until the release. The fixture's elements are placed from
 * the bottom left, and on the starting screen one canvas unit is one pixel, so positions serve
 * directly as pointer points.
 */
#include "platform/ui/ui_events.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/ui/rect_utility.h"
#include "ui_fixture.h"

namespace hex {
namespace {

using testing_ui::Count;
using testing_ui::Counts;
using testing_ui::UiWorld;

// Two overlapping 200 x 200 images: Below spans x 100..300, Above x 200..400.
struct Overlap : UiWorld {
    // The base UiWorld is built first, so ImageAt can already be used here. Members are
    // initialised in the order they are declared, and that order makes Above the later sibling and
    // so the one on top.
    Image& below = ImageAt("Below", {200, 500}, {200, 200});
    Image& above = ImageAt("Above", {300, 500}, {200, 200});
    // The handlers hold references to these counters, so an Overlap has to stay where it was built
    // for as long as events are routed.
    Counts belowCounts, aboveCounts;
    Overlap() {
        Count(below.gameObject(), belowCounts);
        Count(above.gameObject(), aboveCounts);
    }
};

// A point to press, with the number of downs each of the two images should then have seen.
struct DownCase {
    const char* name;
    glm::vec2 at;
    int belowDowns;
    int aboveDowns;
};

void PrintTo(const DownCase& c, std::ostream* os) {
    *os << c.name;
}

class TopmostCases : public ::testing::TestWithParam<DownCase> {};

TEST_P(TopmostCases, TheTopmostTargetUnderThePointerTakesTheDown) {
    const DownCase& c = GetParam();
    Overlap w;
    w.Down(c.at);
    EXPECT_EQ(w.belowCounts.down, c.belowDowns);
    EXPECT_EQ(w.aboveCounts.down, c.aboveDowns);
    // The press counts as taken by the UI exactly when one of the images got the down; the Outside
    // row expects false.
    EXPECT_EQ(w.events.pressTakenByUi(), c.belowDowns + c.aboveDowns > 0);
}

// Both images span y 400..600, so x decides: 150 lies only in Below, 250 in both, 350 only in
// Above, and 600 in neither.
INSTANTIATE_TEST_SUITE_P(Points, TopmostCases,
                         ::testing::Values(DownCase{"OnlyBelow", {150, 500}, 1, 0},
                                           DownCase{
                                               "OverlapGoesToTheLaterSibling", {250, 500}, 0, 1},
                                           DownCase{"OnlyAbove", {350, 520}, 0, 1},
                                           DownCase{"Outside", {600, 500}, 0, 0}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(UiEvents, ACanvasOfHigherSortOrderIsOnTopWhateverItsCreationOrder) {
    Overlap w;
    Canvas& top = CreateCanvas(w.engine.scene(), "Popup");
    top.sortingOrder = 5;
    w.canvas.sortingOrder = 1;
    GameObject& cover = CreateUiObject(w.engine.scene(), "Cover", &top.transform());
    cover.AddComponent<Image>();
    // Larger than the 1080 x 1920 screen, so the pressed point, which is also inside Below and
    // Above, lies under the cover.
    cover.GetComponent<RectTransform>()->SetSizeDelta({2000, 3000});
    Counts coverCounts;
    Count(cover, coverCounts);
    w.Down({250, 500});
    EXPECT_EQ(coverCounts.down, 1);
    EXPECT_EQ(w.aboveCounts.down, 0);
}

// Expected drags: none for the two still frames, one for the frame of the move, and three for the
// held frames after it, which makes 4. The frame of the release adds none.
TEST(UiEvents, UpGoesToTheElementThatTookTheDownAndDragsRunWhileHeld) {
    Overlap w;
    w.Down({150, 500});  // down on Below
    w.Hold(2);           // held without moving: no drag yet
    EXPECT_EQ(w.belowCounts.drag, 0);
    w.Move({350, 500});  // over Above now; the drag starts
    w.Hold(3);           // a drag every frame while held
    w.Up({900, 1800});   // released far away
    EXPECT_EQ(w.belowCounts.down, 1);
    EXPECT_EQ(w.belowCounts.drag, 4);
    EXPECT_EQ(w.belowCounts.up, 1);
    // Above lies under the pointer after the move, yet gets nothing, because the press stays with
    // the element that took the down.
    EXPECT_EQ(w.aboveCounts.down + w.aboveCounts.drag + w.aboveCounts.up, 0);
    EXPECT_TRUE(w.events.pressTakenByUi());  // still reported in the up frame
    w.Hold(1);
    EXPECT_FALSE(w.events.pressTakenByUi());
    EXPECT_EQ(w.events.pressed(), nullptr);
}

TEST(UiEvents, ATapHasNoDrag) {
    Overlap w;
    w.Down({150, 500});
    // The pointer comes up 2 pixels right and 1 up of the down, with no move fed in between; such
    // a shift must not count as a drag.
    w.Up({152, 501});
    EXPECT_EQ(w.belowCounts.down, 1);
    EXPECT_EQ(w.belowCounts.drag, 0);
    EXPECT_EQ(w.belowCounts.up, 1);
}

TEST(UiEvents, ThePressGoesToTheNearestParentWithHandlers) {
    UiWorld w;
    Image& board = w.ImageAt("Board", {540, 400}, {1000, 600});
    Counts boardCounts;
    Count(board.gameObject(), boardCounts);
    // Placed from the board's bottom left corner, which is at (40, 100), so the item's centre is
    // at (540, 400) on the canvas and it spans 490..590 by 350..450. It has handlers but no image.
    RectTransform& item = w.Element("Item", {500, 300}, {100, 100}, &board.transform());
    Counts itemCounts;
    Count(item.gameObject(), itemCounts);
    w.ImageAt("Icon", {50, 50}, {60, 60}, &item.transform());  // no handlers of its own

    // The icon is what gets hit at this point; the press then climbs to the item, which is nearer
    // than the board and so takes it alone.
    const glm::vec2 centre = RectTransformUtility::ElementScreenCenter(item);
    w.Down(centre);
    w.Up(centre);
    EXPECT_EQ(itemCounts.down, 1);
    EXPECT_EQ(boardCounts.down, 0);

    // Inside the item but off its icon: the item draws nothing there, so the board takes it.
    w.Down(centre + glm::vec2(45, 45));
    w.Up(centre);
    EXPECT_EQ(itemCounts.down, 1);
    EXPECT_EQ(boardCounts.down, 1);
}

TEST(UiEvents, ATargetWithNoHandlerAboveItSwallowsThePressUnlessItIsNoTarget) {
    UiWorld w;
    Image& board = w.ImageAt("Board", {540, 400}, {1000, 600});
    Counts boardCounts;
    Count(board.gameObject(), boardCounts);
    // A sibling of the board, not its child, so looking for handlers upwards from the sticker
    // never reaches the board.
    Image& sticker = w.ImageAt("Sticker", {300, 400}, {80, 80});
    w.Down({300, 400});
    EXPECT_EQ(boardCounts.down, 0);
    // The press is taken although no element holds it: pressed() is null while pressTakenByUi() is
    // true, so code that wants to know whether the UI used the pointer has to ask the latter.
    EXPECT_TRUE(w.events.pressTakenByUi());
    EXPECT_EQ(w.events.pressed(), nullptr);
    w.Up({300, 400});

    sticker.raycastTarget = false;
    w.Down({300, 400});
    EXPECT_EQ(boardCounts.down, 1);
}

struct ClickCase {
    const char* name;
    bool interactable;
    glm::vec2 downAt, upAt;
    int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class ButtonCases : public ::testing::TestWithParam<ClickCase> {};

// The backdrop fills the screen behind the button and catches what the button lets through, which
// tells a press that was swallowed without a click from one that passed by.
TEST_P(ButtonCases, APressIsADownAndUpOnTheSameEnabledButton) {
    const ClickCase& c = GetParam();
    UiWorld w;
    Image& backdrop = w.ImageAt("Backdrop", {540, 960}, {1080, 1920});
    Counts backdropCounts;
    Count(backdrop.gameObject(), backdropCounts);
    Image& image = w.ImageAt("Play", {540, 300}, {300, 150});
    Button& button = image.gameObject().AddComponent<Button>();
    button.interactable = c.interactable;
    int clicks = 0;
    button.onClick.Add([&clicks] { ++clicks; });
    w.Down(c.downAt);
    w.Up(c.upAt);
    EXPECT_EQ(clicks, c.clicks);
    // A button, even a disabled one, takes the press from what lies below it.
    const bool downOnButton = c.downAt.y < 400;
    EXPECT_EQ(backdropCounts.down, downOnButton ? 0 : 1);
}

// The first row comes up at (600, 320), away from the down but still on the button, and counts as
// a click; a down or an up outside gives none.
INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonCases,
    ::testing::Values(ClickCase{"DownAndUpOnIt", true, {540, 300}, {600, 320}, 1},
                      ClickCase{"DisabledIgnoresThePress", false, {540, 300}, {540, 300}, 0},
                      ClickCase{"ReleasedElsewhere", true, {540, 300}, {540, 900}, 0},
                      ClickCase{"PressedElsewhere", true, {540, 900}, {540, 300}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(UiEvents, HiddenOrDisabledElementsAreNotHit) {
    Overlap w;
    // Hiding the whole object and, further down, disabling only its image must have the same
    // effect: the press falls through to Below.
    w.above.gameObject().SetActive(false);
    w.Down({250, 500});
    w.Up({250, 500});
    EXPECT_EQ(w.belowCounts.down, 1);

    w.above.gameObject().SetActive(true);
    w.above.SetEnabled(false);  // the image alone
    w.Down({250, 500});
    w.Up({250, 500});
    EXPECT_EQ(w.belowCounts.down, 2);

    // A hidden parent hides its children too.
    w.above.SetEnabled(true);
    GameObject& group = CreateUiObject(w.engine.scene(), "Group", &w.canvas.transform());
    group.GetComponent<RectTransform>()->SetSizeDelta({2000, 3000});
    Image& cover = w.ImageAt("Cover", {250, 500}, {100, 100}, &group.transform());
    Counts coverCounts;
    Count(cover.gameObject(), coverCounts);
    group.SetActive(false);
    w.Down({250, 500});
    w.Up({250, 500});
    EXPECT_EQ(coverCounts.down, 0);
    // Above is active and enabled again, so this press is the first one it gets.
    EXPECT_EQ(w.aboveCounts.down, 1);
}

TEST(UiEvents, AnElementDestroyedOrHiddenAfterTheDownGetsNothingMore) {
    Overlap w;
    w.Down({150, 500});
    // From here on only the counters are read, as they belong to the fixture and outlive the
    // destroyed object.
    w.engine.scene().Destroy(w.below.gameObject());
    w.Move({300, 600});
    w.Up({300, 600});
    EXPECT_EQ(w.belowCounts.drag, 0);
    EXPECT_EQ(w.belowCounts.up, 0);

    w.Down({350, 500});
    // Hiding, unlike destroying, leaves the object in place, but it must lose the release just the
    // same.
    w.above.gameObject().SetActive(false);
    w.Up({350, 500});
    EXPECT_EQ(w.aboveCounts.up, 0);
}

// The camera is raised and tilted, yet the expected points are plain screen arithmetic: the slot's
// centre is (540 + 200, 960 - 500) = (740, 460) and it reaches 75 to each side. An offset of 70 is
// therefore a hit and one of 80 a miss.
TEST(UiEvents, ElementsOnACameraCanvasAreHitWhereTheyShow) {
    UiWorld w;
    GameObject& cameraObject = w.engine.scene().CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    cameraObject.transform().SetPosition({0.0f, 12.0f, -9.0f});
    cameraObject.transform().SetLocalEulerAngles({50.0f, 0.0f, 0.0f});
    Canvas& board = CreateCanvas(w.engine.scene(), "Board", RenderMode::ScreenSpaceCamera);
    board.worldCamera = &camera;
    board.planeDistance = 5.0f;
    board.sortingOrder = -1;
    w.engine.Step(testing_ui::kFrame);
    GameObject& slot = CreateUiObject(w.engine.scene(), "Slot", &board.transform());
    slot.AddComponent<Image>();
    RectTransform& rt = *slot.GetComponent<RectTransform>();
    rt.SetSizeDelta({150, 150});
    rt.SetAnchoredPosition({200, -500});
    Counts counts;
    Count(slot, counts);

    w.Down({540.0f + 200.0f + 70.0f, 960.0f - 500.0f - 70.0f});  // just inside a corner
    w.Up({0, 0});
    w.Down({540.0f + 200.0f + 80.0f, 960.0f - 500.0f});  // just outside
    w.Up({0, 0});
    EXPECT_EQ(counts.down, 1);
}

}  // namespace
}  // namespace hex
