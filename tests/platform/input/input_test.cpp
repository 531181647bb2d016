/*
 * Feeds pointer events to the input between engine steps and checks what the following frames
 * report. Events wait in order until a step applies them, and a press and its release never share
 * a frame: what does not fit moves on to later frames. Most cases are table rows that pair the
 * events of each gap with a string holding one state letter per frame. The remaining tests cover
 * multi-touch lists, hook order, events fed in mid-frame and screen coordinates.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30;

// One reported event: kind 'd' down, 'm' move, 'u' up.
struct Fed {
    char kind;
    int id;
    float x;
    float y;
};

void Feed(Input& input, const Fed& e) {
    const glm::vec2 at{e.x, e.y};
    if (e.kind == 'd') input.FeedPointerDown(at, e.id);
    if (e.kind == 'm') input.FeedPointerMove(at, e.id);
    if (e.kind == 'u') input.FeedPointerUp(at, e.id);
}

// The primary pointer in one frame: D down, U up, H held, . idle; ! for a
// contradiction (down and up together, or a down that is not held).
char StateOf(const Input& input) {
    if (input.GetPointerDown() && input.GetPointerUp()) return '!';
    if (input.GetPointerDown()) return input.GetPointer() ? 'D' : '!';
    // The pointer must already read as not held in its release frame, so a release that is still
    // held counts as a contradiction too.
    if (input.GetPointerUp()) return input.GetPointer() ? '!' : 'U';
    return input.GetPointer() ? 'H' : '.';
}

struct Case {
    const char* name;
    bool multiTouch;
    // There may be fewer gaps than frames; the extra frames get no new events and show the
    // deferred ones draining.
    std::vector<std::vector<Fed>> gaps;  // events reported before frame 1, 2, ...
    std::string frames;                  // the state seen in each frame
    glm::vec2 lastPosition;              // the pointer position in the last frame
};

class InputCases : public ::testing::TestWithParam<Case> {};

TEST_P(InputCases, FramesShowOneTransitionEach) {
    const Case& c = GetParam();
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    input.multiTouchEnabled = c.multiTouch;
    std::string seen;
    // The length of the expected string sets how many frames run, so a trailing '.' in a case
    // checks that nothing more follows.
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        if (frame < c.gaps.size()) {
            for (const Fed& e : c.gaps[frame]) Feed(input, e);
        }
        engine.Step(kFrame);
        seen += StateOf(input);
    }
    EXPECT_EQ(seen, c.frames);
    // The position is compared only once, after the last frame has been stepped.
    EXPECT_EQ(input.pointerPosition(), c.lastPosition);
}

constexpr int kM = Input::kMouse;

// In the first case frame 1 takes the press at (10, 20) and holds back the release, frame 2
// releases at (30, 40), and two idle frames follow: "DU..". With multi-touch off, a second finger
// pressed while the first is held is ignored until it lifts, even if the first lifts earlier; only
// its next press counts, which gives "DU.D".
INSTANTIATE_TEST_SUITE_P(
    Input, InputCases,
    ::testing::Values(
        Case{"TapBetweenTwoFramesIsSplit",
             false,
             {{{'d', kM, 10, 20}, {'u', kM, 30, 40}}},
             "DU..",
             {30, 40}},
        Case{"PressHoldRelease", false, {{{'d', kM, 1, 1}}, {}, {{'u', kM, 2, 2}}}, "DHU.", {2, 2}},
        Case{"TwoTapsInOneGapGiveFourFrames",
             false,
             {{{'d', kM, 1, 1}, {'u', kM, 2, 2}, {'d', kM, 3, 3}, {'u', kM, 4, 4}}},
             "DUDU.",
             {4, 4}},
        // The moves after a deferred release wait for it, so the release frame
        // ends where the pointer was last reported.
        Case{"MovesAfterDeferredReleaseFollowIt",
             false,
             {{{'d', kM, 0, 0}, {'m', kM, 5, 5}, {'u', kM, 6, 6}, {'m', kM, 7, 7}}},
             "DU",
             {7, 7}},
        Case{"MovesWhileHeldMoveThePointer",
             false,
             {{{'d', 3, 0, 0}}, {{'m', 3, 50, 60}}},
             "DH",
             {50, 60}},
        Case{"HoveringMouseMovesThePointer", false, {{{'m', kM, 8, 9}}}, "..", {8, 9}},
        Case{"SecondFingerIgnoredItsUpIncluded",
             false,
             {{{'d', 1, 10, 10}},
              {{'d', 2, 90, 90}, {'m', 2, 80, 80}},
              {{'u', 2, 70, 70}},
              {},
              {{'u', 1, 11, 11}},
              {{'u', 2, 0, 0}}},
             "DHHHU.",
             {11, 11}},
        Case{"SecondFingerHeldOverReleaseStaysIgnored",
             false,
             {{{'d', 1, 1, 1}, {'d', 2, 2, 2}},
              {{'u', 1, 3, 3}},
              {{'m', 2, 9, 9}, {'u', 2, 9, 9}},
              {{'d', 2, 5, 5}}},
             "DU.D",
             {5, 5}},
        Case{"MultiTouchKeepsTheFirstFingerPrimary",
             true,
             {{{'d', 1, 1, 1}, {'d', 2, 2, 2}}, {{'m', 2, 9, 9}, {'u', 2, 9, 9}}, {{'u', 1, 4, 4}}},
             "DHU",
             {4, 4}},
        Case{"MouseAndFingerShareThePrimaryPointer",
             false,
             {{{'d', 0, 1, 1}, {'d', kM, 1, 1}}, {{'u', kM, 1, 1}}, {{'u', 0, 2, 2}}},
             "DHU",
             {2, 2}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(InputTest, MultiTouchListsEveryHeldPointerOnlyWhenOn) {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    // Multi-touch is not switched on here, so the test relies on it being on by default.
    input.FeedPointerDown({1, 1}, 1);
    input.FeedPointerDown({2, 2}, 2);
    engine.Step(kFrame);
    ASSERT_EQ(input.pointers().size(), 2u);
    EXPECT_EQ(input.pointers()[1].id, 2);

    // Switching multi-touch off forgets the extra finger; its later events do nothing.
    input.multiTouchEnabled = false;
    input.FeedPointerMove({7, 7}, 2);
    engine.Step(kFrame);
    ASSERT_EQ(input.pointers().size(), 1u);
    EXPECT_EQ(input.pointers()[0].id, 1);
    // The move of the forgotten finger must not drag the primary pointer away from where the first
    // finger is.
    EXPECT_EQ(input.pointerPosition(), glm::vec2(1, 1));
}

// A pointer-phase hook added before the input was installed still sees this
// frame's press, and the input's own later pass does not clear it.
TEST(InputTest, EarlierPointerHooksSeeTheFrameState) {
    Engine engine;
    Input* input = nullptr;
    std::string seen;
    engine.AddHook(Phase::Pointer, [&] {
        // The hook runs ahead of the input's own pass, so it calls BeginFrame() itself to bring in
        // the waiting press. The second pass in the same frame must not advance the state again,
        // or the press would already read as held.
        input->BeginFrame();
        seen += StateOf(*input);
    });
    // The hook captured the pointer variable by reference, so filling it in now is early enough:
    // hooks run only inside Step().
    input = &engine.Install<Input>(engine);
    input->FeedPointerDown({5, 5});
    engine.Step(kFrame);
    EXPECT_EQ(seen, "D");
    EXPECT_EQ(StateOf(*input), 'D');
}

class FeedInUpdate : public Component {
public:
    Input* input = nullptr;
    void Update() override {
        // The flag limits this to a single press, fed in the first Update(), after that frame's
        // pointer state has been settled.
        if (!fed) input->FeedPointerDown({3, 3});
        fed = true;
    }
    bool fed = false;
};

TEST(InputTest, EventsReportedDuringAFrameApplyInTheNext) {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    engine.scene().CreateObject("feeder").AddComponent<FeedInUpdate>().input = &input;
    engine.Step(kFrame);
    EXPECT_EQ(StateOf(input), '.');
    engine.Step(kFrame);
    EXPECT_EQ(StateOf(input), 'D');
}

TEST(InputTest, WindowPointsFlipToBottomLeftOrigin) {
    Engine engine;
    Input& input = engine.Install<Input>(engine);
    input.SetScreenSize(540, 960);
    // The height minus the window's y gives the result: 960 - 0 = 960 at the top edge and 960 -
    // 960 = 0 at the bottom, while x passes through.
    EXPECT_EQ(input.ScreenFromWindow(10, 0), glm::vec2(10, 960));
    EXPECT_EQ(input.ScreenFromWindow(10, 960), glm::vec2(10, 0));
    // The next call is meant to log, so echoing is turned off, and older lines are cleared to make
    // the count cover that call alone.
    Log::SetEcho(false);
    Log::Clear();
    input.SetScreenSize(0, 100);
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    // The echo setting belongs to the shared log, not to this engine, so it has to be restored for
    // later tests.
    Log::SetEcho(true);
    EXPECT_EQ(input.screenWidth(), 540);
    // A size with a zero side is refused as a whole: the valid height of 100 is not taken over
    // either.
    EXPECT_EQ(input.screenHeight(), 960);
}

}  // namespace
}  // namespace hex
