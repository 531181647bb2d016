/*
 * Steps a real Engine frame by frame and compares tweened values, callback counts and handle
 * states with results worked out by hand. Most tests tween one float of the fixture through a
 * getter and a setter; others give the tween a scene object as its target, which ties its life to
 * that object. A tween is set up by chained calls, first moves in a later step, and ends by
 * completing, by being killed or by losing its target. Two tests check the rounding and odd-cycle
 * helpers directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace hex {
namespace {

// At this length 0.1 s is 3 frames, 0.2 s is 6 and 1 s is 30, which is where the frame counts
// below come from.
constexpr double kFrame = 1.0 / 30.0;

class TweenTest : public ::testing::Test {
protected:
    // Steps frames until `tween` is no longer active; -1 when it is still
    // active after `limit` frames.
    int FramesUntilDone(const Tween& tween, int limit = 1000) {
        // Counting starts at 1, so the result is the number of steps taken, the finishing one
        // included.
        for (int frame = 1; frame <= limit; ++frame) {
            engine.Step(kFrame);
            if (!tween.IsActive()) return frame;
        }
        return -1;
    }
    // Has no target object, so KillTweens and destroyed objects do not touch it. Its callbacks go
    // through the fixture's value, which a test may change while the tween waits.
    Tween FloatTween(float end, float duration) {
        return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }

    // Must come before the Tweens reference, which is initialized from it.
    Engine engine;
    Tweens& tweens = engine.Install<Tweens>(engine);
    float value = 0.0f;
};

TEST_F(TweenTest, DurationTweenFollowsItsEasingFrameByFrame) {
    int completions = 0;
    Tween t = FloatTween(10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 0.0f) << "nothing moves before the first step";
    engine.Step(kFrame);
    EXPECT_NEAR(value, 10.0f / 30.0f, 1e-4f);
    // One frame has already been stepped, so starting at 1 brings the total to 15, half of the 30.
    for (int i = 1; i < 15; ++i) engine.Step(kFrame);
    EXPECT_NEAR(value, 5.0f, 1e-4f);
    for (int i = 15; i < 29; ++i) engine.Step(kFrame);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.IsActive());
    engine.Step(kFrame);
    EXPECT_EQ(value, 10.0f) << "the last step lands exactly on the end value";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    // One more step after the end shows that completion is not reported twice.
    engine.Step(kFrame);
    EXPECT_EQ(completions, 1);

    // Without an easing named, OutQuad: half the time covers three quarters.
    value = 0.0f;
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 * 8 = 6.
    FloatTween(8.0f, 1.0f);
    for (int i = 0; i < 15; ++i) engine.Step(kFrame);
    EXPECT_NEAR(value, 6.0f, 1e-3f);
}

struct TimingCase {
    const char* name;
    float start;
    float end;
    // Seconds, or units per second when speedBased is set.
    float durationOrSpeed;
    bool speedBased;
    float delay;
    float timeScale;
    int frames;  // frames of 1/30 s until it completes; -1: never
};

TEST_F(TweenTest, DurationsDelaysSpeedsAndTimeScaleDecideWhenATweenEnds) {
    const std::vector<TimingCase> cases = {
        {"0.2 s", 0.0f, 1.0f, 0.2f, false, 0.0f, 1.0f, 6},
        {"0.2 s at half speed", 0.0f, 1.0f, 0.2f, false, 0.0f, 0.5f, 12},
        {"frozen time", 0.0f, 1.0f, 0.2f, false, 0.0f, 0.0f, -1},
        {"0.1 s delay then 0.2 s", 0.0f, 1.0f, 0.2f, false, 0.1f, 1.0f, 9},
        {"zero duration", 0.0f, 1.0f, 0.0f, false, 0.0f, 1.0f, 1},
        {"6 units at 3 per s", 2.0f, 8.0f, 3.0f, true, 0.0f, 1.0f, 60},
        {"6 units backwards at 3 per s", 8.0f, 2.0f, 3.0f, true, 0.0f, 1.0f, 60},
        {"0.5 s delay then 6 units at 3 per s", 2.0f, 8.0f, 3.0f, true, 0.5f, 1.0f, 75},
        {"nothing to travel", 4.0f, 4.0f, 3.0f, true, 0.0f, 1.0f, 1},
    };
    for (const TimingCase& c : cases) {
        // The time scale belongs to the engine that the cases share, so each case sets its own.
        engine.time().timeScale = c.timeScale;
        value = c.start;
        // The delay comes on top of the travel time: 0.5 s is 15 frames and 6 units at 3 per
        // second are 60, together 75. At half speed the 6 frames of a 0.2 s tween become 12.
        Tween t =
            FloatTween(c.end, c.durationOrSpeed).SetSpeedBased(c.speedBased).SetDelay(c.delay);
        // The limit of 200 lies well above the longest case, 75 frames, and lets the frozen one
        // return -1.
        EXPECT_EQ(FramesUntilDone(t, 200), c.frames) << c.name;
        if (c.frames > 0) {
            EXPECT_EQ(value, c.end) << c.name;
        }
        // The frozen tween is still active here. Left alive, it would run on under the next case's
        // time scale and write to the shared value.
        t.Kill();
    }
}

TEST_F(TweenTest, SpeedBasedTweenMeasuresItsDistanceWhenItStarts) {
    value = 2.0f;
    Tween t = FloatTween(8.0f, 3.0f).SetSpeedBased().SetDelay(0.5f).SetEase(Ease::Linear);
    // Five of the delay's 15 frames, so the tween has not yet read its start value.
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    value = 5.0f;  // moved during the delay: 3 units left, one second
    // Ten frames of delay remain, then 3 units at 3 per second take 30. Had the distance been
    // measured at creation, 6 units would have taken 60.
    EXPECT_EQ(FramesUntilDone(t), 10 + 30);
}

TEST_F(TweenTest, TimeLeftOverAfterTheDelayCarriesIntoTheTween) {
    int updates = 0;
    // A delay of 0.05 s is one and a half frames, so it runs out in the middle of the second.
    FloatTween(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.05f).OnUpdate([&] { ++updates; });
    engine.Step(kFrame);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(updates, 0) << "no per-step call while waiting";
    engine.Step(kFrame);
    // 0.0667 s have passed: 0.05 of delay, 0.0167 of tween.
    EXPECT_NEAR(value, 1.0f / 60.0f, 1e-4f);
    EXPECT_EQ(updates, 1);
}

struct LoopCase {
    const char* name;
    // The number of cycles to run; -1 means without end.
    int loops;
    LoopType type;
    std::vector<float> values;  // after each frame of 1/32 s
    int completions;
};

TEST_F(TweenTest, LoopsRunBackAndForthOrRestart) {
    // A 0.125 s cycle at 1/32 s per frame keeps every share exact.
    const std::vector<LoopCase> cases = {
        {"yoyo twice",
         2,
         LoopType::Yoyo,
         {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f},
         1},
        {"yoyo three times",
         3,
         LoopType::Yoyo,
         {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f},
         1},
        {"restart twice",
         2,
         LoopType::Restart,
         {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f},
         1},
        {"yoyo forever",
         -1,
         LoopType::Yoyo,
         {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f},
         0},
        {"restart forever", -1, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}, 0},
    };
    // Each frame covers a quarter of a cycle. On Restart the frame that closes a cycle already
    // shows the next one's start, 0, and just the last cycle shows 1. The finite cases have one
    // frame too many, to show that the value then stays put.
    for (const LoopCase& c : cases) {
        value = 0.0f;
        int completions = 0;
        Tween t = FloatTween(1.0f, 0.125f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.values.size(); ++i) {
            engine.Step(1.0 / 32.0);
            seen.push_back(value);
        }
        // Exact comparison of floats works because quarters have exact binary values.
        EXPECT_EQ(seen, c.values) << c.name;
        EXPECT_EQ(completions, c.completions) << c.name;
        // The endless cases are still active and would go on writing to value during the next one.
        t.Kill();
    }
}

TEST_F(TweenTest, BackwardCyclesRunTheSameEasingInReverse) {
    // InSine is lopsided, so it can tell a reversed curve from one eased anew. A quarter into the
    // way back the reversed curve is at InSine(0.75), about 0.617; easing afresh from 1 to 0 would
    // give 1 - 0.076 = 0.924.
    FloatTween(1.0f, 0.125f).SetEase(Ease::InSine).SetLoops(2, LoopType::Yoyo);
    std::vector<float> forward, backward;
    for (int i = 0; i < 8; ++i) {
        engine.Step(1.0 / 32.0);
        (i < 4 ? forward : backward).push_back(value);
    }
    // The way back retraces the way out: value(0.125 + s) == value(0.125 - s).
    EXPECT_FLOAT_EQ(backward[0], forward[2]);
    // Frame 6 is as far after the turn at frame 4 as frame 2 is before it.
    EXPECT_FLOAT_EQ(backward[1], forward[1]);
    EXPECT_FLOAT_EQ(backward[2], forward[0]);
    EXPECT_EQ(backward[3], 0.0f);
}

TEST_F(TweenTest, InfiniteLoopsNeverCompleteUntilKilled) {
    int completions = 0;
    Tween t =
        FloatTween(1.0f, 0.2f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // 3000 frames are 100 s, or 500 cycles of 0.2 s.
    for (int i = 0; i < 3000; ++i) engine.Step(kFrame);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST(TweenRoundingTest, HalvesRoundToEven) {
    // Exact halves go to the even neighbour on both sides of zero, while values just beside a
    // half, such as 2.4999 and 2.5001, round to the nearest integer as usual.
    const std::vector<std::pair<double, int>> cases = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7.0, 7}};
    for (auto [v, expected] : cases) EXPECT_EQ(RoundHalfToEven(v), expected) << v;
}

// A yoyo runs backwards on odd cycles: the index test must say what fmod says
// for every index a quotient's floor can give, the ends of a double included.
TEST(TweenLoopTest, AnOddCycleIsOneThatFmodCallsOdd) {
    // fmod keeps the sign of its first argument, so -1 and -3 give -1 and do not count as odd.
    // Infinity and NaN give NaN, which equals nothing. From 2^53 upwards a double holds just even
    // integers, so none of those is odd.
    const double cases[] = {
        0.0,       -0.0,   1.0,          2.0,          3.0,       -1.0,         -3.0,
        1e6 + 1.0, 0x1p52, 0x1p52 + 1.0, 0x1p53 - 1.0, 0x1p53,    0x1p53 + 2.0, 0x1p62 + 0x1p10,
        0x1p63,    0x1p64, 1e300,        INFINITY,     -INFINITY, NAN};
    for (double index : cases) EXPECT_EQ(IsOddCycle(index), std::fmod(index, 2.0) == 1.0) << index;
    // Walks the cycle numbers an ordinary loop reaches. ASSERT stops at the first mismatch instead
    // of printing thousands.
    for (double index = 0.0; index < 5000.0; index += 1.0)
        ASSERT_EQ(IsOddCycle(index), std::fmod(index, 2.0) == 1.0) << index;
}

TEST_F(TweenTest, IntegerTweenStepsRoundHalvesToEven) {
    struct Case {
        int from;
        int to;
        std::vector<int> values;  // after each eighth of the tween
    };
    // The share 2.5 rounds down to 2 and 1.5 rounds up to 2, so 2 appears three times in a row
    // while 1 and 3 appear once. The third case shows the same pattern shifted by 10.
    const std::vector<Case> cases = {
        // Shares 1/8 .. 8/8 of 4: 0.5 1 1.5 2 2.5 3 3.5 4.
        {0, 4, {0, 1, 2, 2, 2, 3, 4, 4}},
        {0, -4, {0, -1, -2, -2, -2, -3, -4, -4}},
        {10, 14, {10, 11, 12, 12, 12, 13, 14, 14}},
    };
    for (const Case& c : cases) {
        std::vector<int> seen;
        // The callback holds a reference to seen. The tween lasts 1 s and the eight steps of 0.125
        // s below finish it before seen goes out of scope.
        tweens.Value(c.from, c.to, 1.0f, [&seen](int v) { seen.push_back(v); })
            .SetEase(Ease::Linear);
        for (int i = 0; i < 8; ++i) engine.Step(0.125);
        EXPECT_EQ(seen, c.values) << c.from << " to " << c.to;
    }
}

TEST_F(TweenTest, KillLeavesTheValueAndSkipsCompletion) {
    int completions = 0;
    Tween t = FloatTween(1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    for (int i = 0; i < 10; ++i) engine.Step(kFrame);
    const float stopped = value;
    // Kills through the Tweens object here; other tests call Kill on the handle.
    tweens.Kill(t);
    for (int i = 0; i < 40; ++i) engine.Step(kFrame);
    EXPECT_EQ(value, stopped);
    EXPECT_EQ(completions, 0);

    // The handle of an ended tween stays harmless and never reaches a newer tween.
    Tween newer = FloatTween(2.0f, 1.0f);
    t.SetEase(Ease::OutBounce).OnComplete([&] { completions += 100; }).Kill();
    EXPECT_TRUE(newer.IsActive());
    // A handle made without a tween can be asked for its state and reports inactive.
    EXPECT_FALSE(Tween().IsActive());
}

TEST_F(TweenTest, KillTweensStopsOnlyThatTargetsTweens) {
    GameObject& a = engine.scene().CreateObject("a");
    GameObject& b = engine.scene().CreateObject("b");
    std::vector<std::string> completed;
    tweens.Scale(a, 2.0f, 0.5f).OnComplete([&] { completed.push_back("a scale"); });
    tweens.LocalMove(a, glm::vec3(1.0f), 0.5f).OnComplete([&] { completed.push_back("a move"); });
    tweens.Scale(b, 2.0f, 0.5f).OnComplete([&] { completed.push_back("b scale"); });
    FloatTween(1.0f, 0.5f).OnComplete([&] { completed.push_back("free"); });
    // Five of the 15 frames, so the scale is caught partway and a tween that went on would visibly
    // change it.
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    const glm::vec3 aScale = a.transform().localScale();
    EXPECT_TRUE(tweens.IsTweening(a));
    // The result counts the tweens stopped: the scale and the move of a, but not those of b or the
    // one without a target.
    EXPECT_EQ(tweens.KillTweens(a), 2);
    EXPECT_FALSE(tweens.IsTweening(a));
    // More than the 10 frames the surviving tweens still need, so both complete and leave none
    // active.
    for (int i = 0; i < 30; ++i) engine.Step(kFrame);
    EXPECT_EQ(a.transform().localScale(), aScale);
    EXPECT_EQ(completed, (std::vector<std::string>{"b scale", "free"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TweenDiesWithoutCompletingWhenItsTargetIsDestroyed) {
    GameObject& arrow = engine.scene().CreateObject("arrow");
    int updates = 0;
    int completions = 0;
    // One tween is running and the other still waits out its delay, so both states are covered
    // when the target goes.
    Tween t = tweens.LocalMoveY(arrow, -3.0f, 1.0f)
                  .SetLoops(-1, LoopType::Yoyo)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { ++completions; });
    Tween delayed =
        tweens.Scale(arrow, 0.0f, 0.1f).SetDelay(1.0f).OnComplete([&] { ++completions; });
    for (int i = 0; i < 5; ++i) engine.Step(kFrame);
    EXPECT_EQ(updates, 5);
    engine.scene().Destroy(arrow);
    EXPECT_TRUE(t.IsActive()) << "it dies at its next step";
    // Two seconds, past the delayed tween's 1.1 s, so it would have completed by now had it
    // outlived its target.
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(delayed.IsActive());
}

// The step reads ahead of the tween it moves: tweens whose targets (and their
// children) were destroyed and whose memory the unload released are never read.
TEST_F(TweenTest, TweensOfTargetsReleasedByAnUnloadDieAndTheOthersRunOn) {
    // At 100 s this tween is far from done when the test ends, so it could become inactive only by
    // being dropped wrongly.
    Tween untargeted = FloatTween(10.0f, 100.0f).SetEase(Ease::Linear);
    std::vector<Tween> onTiles;
    // The twelve targeted tweens stand between two without a target, so the step has to pass over
    // a run of dead ones to reach the last.
    for (int i = 0; i < 12; ++i) {
        GameObject& tile = engine.scene().CreateObject("tile");
        engine.scene().CreateObject("child", &tile.transform());
        onTiles.push_back(tweens.Scale(tile, 2.0f, 1.0f).SetLoops(-1));
    }
    Tween last = FloatTween(10.0f, 100.0f);
    engine.Step(kFrame);
    engine.Step(kFrame);
    engine.scene().Unload(false);
    const float before = value;
    for (int i = 0; i < 3; ++i) engine.Step(kFrame);
    for (const Tween& t : onTiles) EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(untargeted.IsActive());
    EXPECT_TRUE(last.IsActive());
    // Both tweens without a target write the same value, so its growth shows that at least one
    // still moves it; the two checks above cover each of them.
    EXPECT_GT(value, before);
}

TEST_F(TweenTest, CompletionCallbacksChainTweensThatStartNextFrame) {
    std::vector<std::string> events;
    // Up in 0.1 s, then back in 0.1 s starting from where the first one ended.
    FloatTween(1.0f, 0.1f)
        .SetEase(Ease::Linear)
        .OnUpdate([&] { events.push_back("up " + std::to_string(value)); })
        .OnComplete([&] {
            events.push_back("up done");
            FloatTween(0.0f, 0.1f)
                .SetEase(Ease::Linear)
                .OnUpdate([&] { events.push_back("down " + std::to_string(value)); })
                .OnComplete([&] { events.push_back("down done"); });
        });
    // Three frames up, three down and one idle. A bar closes each frame, so the list shows that
    // the second tween makes no move in the frame that started it, and that the update comes
    // before the completion.
    for (int i = 0; i < 7; ++i) {
        engine.Step(kFrame);
        events.push_back("|");
    }
    const std::vector<std::string> expected = {"up 0.333333",
                                               "|",
                                               "up 0.666667",
                                               "|",
                                               "up 1.000000",
                                               "up done",
                                               "|",
                                               "down 0.666667",
                                               "|",
                                               "down 0.333333",
                                               "|",
                                               "down 0.000000",
                                               "down done",
                                               "|",
                                               "|"};
    // The way down begins at 1, which the getter reads after the first tween has landed, so its
    // first step shows 0.666667.
    EXPECT_EQ(events, expected);
}

// Starts a tween from its per-frame call, before the tween step of the frame.
struct Starter : Component {
    float* target = nullptr;
    // Update runs again in later frames, so this keeps it from starting a second tween.
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        // The lambdas copy this plain pointer and so do not depend on the component, but what it
        // points to must outlive the tween.
        float* v = target;
        engine()
            .Get<Tweens>()
            .To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.1f)
            .SetEase(Ease::Linear);
    }
    // Goes through the component's scene, so it works once the component sits on an object of a
    // scene that has an engine.
    Engine& engine() const { return *scene().engine(); }
};

TEST_F(TweenTest, TweenStartedInAFrameFirstMovesInTheNextAndEndsOnTime) {
    // 0.1 s from a per-frame call of frame 1: none of its time has passed in
    // frame 1, a third in frame 2, and it ends in frame 4, 0.1 s after it began.
    GameObject& o = engine.scene().CreateObject("starter");
    o.AddComponent<Starter>().target = &value;
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        engine.Step(kFrame);
        seen.push_back(value);
    }
    ASSERT_EQ(seen.size(), 4u);
    // Zero here shows that the tween step later in the same frame did not charge that frame's time
    // to the new tween.
    EXPECT_EQ(seen[0], 0.0f);
    EXPECT_NEAR(seen[1], 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(seen[2], 2.0f / 3.0f, 1e-4f);
    EXPECT_EQ(seen[3], 1.0f);
    // After the fourth step the finished tween is also gone from the list of active ones.
    EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
}  // namespace hex
