/*
 * Drives coroutine sequences and named delayed calls through a real engine, stepped by hand in
 * frames of a fixed length, and checks in which frame each one resumes and what ends it early. A
 * test starts work through a component, which becomes its owner, then steps the engine and reads
 * back what the work wrote through pointers or captured references into the test's locals. Those
 * locals therefore have to outlive the work, or the work has to be ended first. Starting a
 * sequence runs it up to its first wait before any frame is stepped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace hex {
namespace {

// A wait of 0.1 s spans three of these frames, which is where most of the frame counts below come
// from.
constexpr double kFrame = 1.0 / 30.0;
using Events = std::vector<std::string>;

// Coroutines are free functions: a coroutine lambda must not capture.
Sequence WaitThenMark(WaitAwaiter wait, int* marks) {
    // The wait is a by-value parameter, so it lives in the coroutine's own frame and stays valid
    // while suspended; marks is only a pointer, and its target must still exist on resuming.
    co_await wait;
    ++*marks;
}

// The number left in step tells how far the sequence got: 1 once started, 2 after the timed wait,
// 3 a frame later.
Sequence TwoSteps(int* step) {
    *step = 1;
    co_await WaitSeconds(0.1);
    *step = 2;
    co_await NextFrame();
    *step = 3;
}

// Notes its per-frame calls, and on its first one starts whatever it was given.
struct Host : Component {
    Events* events = nullptr;
    std::function<void(Host&)> onFirstUpdate;
    void Update() override {
        // Noted before the callback runs, so "update" comes ahead of whatever a sequence started
        // by that callback notes.
        if (events) events->push_back("update");
        if (onFirstUpdate) {
            // The callback is moved to a local and the member cleared before the call, which makes
            // it run once and lets it set onFirstUpdate again without destroying the function
            // being executed. The explicit nullptr is needed because a moved-from std::function is
            // not guaranteed to be empty.
            auto fn = std::move(onFirstUpdate);
            onFirstUpdate = nullptr;
            fn(*this);
        }
    }
};

Sequence Noting(Events* events) {
    events->push_back("begin");
    co_await WaitSeconds(0.0);
    events->push_back("after 0 s");
    co_await NextFrame();
    events->push_back("after a frame");
}

class SequenceTest : public ::testing::Test {
protected:
    Host& MakeHost(const std::string& name = "host") {
        return engine.scene().CreateObject(name).AddComponent<Host>();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Step(kFrame);
    }
    Engine engine;
};

TEST_F(SequenceTest, StartingRunsAtOnceAndShortWaitsResumeNextFrameAfterPerFrameCalls) {
    Events events;
    Host& host = MakeHost();
    host.events = &events;
    host.onFirstUpdate = [&events](Host& h) { h.StartCoroutine(Noting(&events)); };
    Run(1);
    EXPECT_EQ(events, (Events{"update", "begin"}))
        << "a wait never ends in the frame that began it";
    Run(1);
    EXPECT_EQ(events, (Events{"update", "begin", "update", "after 0 s"}));
    Run(1);
    EXPECT_EQ(events,
              (Events{"update", "begin", "update", "after 0 s", "update", "after a frame"}));
}

TEST_F(SequenceTest, ScaledWaitsFollowTheTimeScaleAndRealWaitsDoNot) {
    struct Case {
        const char* name;
        WaitAwaiter wait;
        float timeScale;
        int frames;  // frames of 1/30 s until it resumes; -1: never (within 200)
    };
    // At half speed a frame adds 1/60 s of scaled time, so 0.1 s takes six frames; at double speed
    // it adds 1/15 s, so one frame gives 0.067 s and the second passes 0.1 s.
    const std::vector<Case> cases = {
        {"0.1 s", WaitSeconds(0.1), 1.0f, 3},
        {"0.1 s at half speed", WaitSeconds(0.1), 0.5f, 6},
        {"0.1 s at double speed", WaitSeconds(0.1), 2.0f, 2},
        {"0.1 s with time stopped", WaitSeconds(0.1), 0.0f, -1},
        {"0.1 real s", WaitRealSeconds(0.1), 1.0f, 3},
        {"0.1 real s at half speed", WaitRealSeconds(0.1), 0.5f, 3},
        {"0.1 real s with time stopped", WaitRealSeconds(0.1), 0.0f, 3},
        {"one frame with time stopped", NextFrame(), 0.0f, 1},
    };
    for (const Case& c : cases) {
        // The engine is shared by all cases, so each sets its own scale before starting its wait.
        engine.time().timeScale = c.timeScale;
        Host& host = MakeHost(c.name);
        int marks = 0;
        host.StartCoroutine(WaitThenMark(c.wait, &marks));
        int frames = -1;
        // Stops at the first frame that shows a mark; if 200 pass without one, frames keeps its -1
        // and matches the "never" case.
        for (int frame = 1; frame <= 200 && frames < 0; ++frame) {
            Run(1);
            if (marks > 0) frames = frame;
        }
        EXPECT_EQ(frames, c.frames) << c.name;
        // Ends a sequence that is still waiting, as with time stopped, before the marks it points
        // to goes out of scope.
        engine.scene().Destroy(host.gameObject());
    }
}

TEST_F(SequenceTest, SequenceEndsWithItsOwnerButNotWhenOnlyItsComponentIsDisabled) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject& parent, Host&)> act;
        int finalStep;
    };
    const std::vector<Case> cases = {
        {"left alone", [](Engine&, GameObject&, Host&) {}, 3},
        {"component disabled", [](Engine&, GameObject&, Host& h) { h.SetEnabled(false); }, 3},
        {"object destroyed",
         [](Engine& e, GameObject&, Host& h) { e.scene().Destroy(h.gameObject()); }, 1},
        {"object deactivated and reactivated",
         [](Engine&, GameObject&, Host& h) {
             // Switching off ends the sequence for good: switching back on does not resume it, so
             // step stays at 1.
             h.gameObject().SetActive(false);
             h.gameObject().SetActive(true);
         },
         1},
        {"parent deactivated", [](Engine&, GameObject& parent, Host&) { parent.SetActive(false); },
         1},
        {"parent destroyed",
         [](Engine& e, GameObject& parent, Host&) { e.scene().Destroy(parent); }, 1},
    };
    for (const Case& c : cases) {
        GameObject& parent = engine.scene().CreateObject("parent");
        Host& host = engine.scene().CreateObject("child", &parent.transform()).AddComponent<Host>();
        int step = 0;
        host.StartCoroutine(TwoSteps(&step));
        ASSERT_EQ(step, 1) << c.name;
        // One frame is 0.033 s of the 0.1 s wait, so the act below always meets a suspended
        // sequence.
        Run(1);
        c.act(engine, parent, host);
        // Two more frames would finish the wait and one more NextFrame, so ten leave ample room
        // for step to reach 3 if the sequence still runs.
        Run(10);
        EXPECT_EQ(step, c.finalStep) << c.name;
        EXPECT_EQ(engine.scheduler().runningSequences(), 0u) << c.name;
        engine.scene().Destroy(parent);
    }
}

TEST_F(SequenceTest, AnOwnerStopsOnlyItsOwnSequencesHoweverManyRanAndEnded) {
    // Sequences that ended by themselves, or with another component of the same
    // object, leave the owner's later ones to end with it; so do very many.
    GameObject& object = engine.scene().CreateObject("object");
    Host& first = object.AddComponent<Host>();
    Host& second = object.AddComponent<Host>();
    Host& elsewhere = MakeHost("elsewhere");
    int shortMarks = 0, longMarks = 0, otherMarks = 0;
    for (int i = 0; i < 3; ++i) first.StartCoroutine(WaitThenMark(NextFrame(), &shortMarks));
    Run(2);
    ASSERT_EQ(shortMarks, 3);
    elsewhere.StartCoroutine(WaitThenMark(WaitSeconds(1.0), &otherMarks));
    for (int i = 0; i < 256; ++i) first.StartCoroutine(WaitThenMark(WaitSeconds(1.0), &longMarks));
    EXPECT_EQ(engine.scheduler().runningSequences(), 257u);
    // Takes away the 256 waiting sequences of this component, leaving the one owned by elsewhere.
    engine.scene().DestroyComponent(first);
    EXPECT_EQ(engine.scheduler().runningSequences(), 1u);
    second.StartCoroutine(WaitThenMark(WaitSeconds(1.0), &longMarks));
    EXPECT_EQ(engine.scheduler().runningSequences(), 2u);
    GameObject& other = engine.scene().CreateObject("other");
    other.AddComponent<Host>();
    engine.scene().Destroy(other);  // runs none: the others keep theirs
    EXPECT_EQ(engine.scheduler().runningSequences(), 2u);
    // Deactivating the object ends what its remaining component, second, had running.
    object.SetActive(false);
    EXPECT_EQ(engine.scheduler().runningSequences(), 1u);
    // 40 frames are about 1.33 s, past every 1 s wait, so a sequence that was merely uncounted but
    // not ended would show up in longMarks.
    Run(40);
    EXPECT_EQ(longMarks, 0);
    EXPECT_EQ(otherMarks, 1);
}

TEST_F(SequenceTest, ScheduledCallRunsOnceWhenDueAndReportsItselfUntilThen) {
    Host& host = MakeHost();
    int calls = 0;
    host.Invoke("Ping", 0.1, [&] { ++calls; });
    EXPECT_TRUE(host.IsInvoking("Ping"));
    EXPECT_FALSE(host.IsInvoking("Pong"));
    // Two frames make 0.067 s, short of the delay; the third reaches it.
    Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(host.IsInvoking("Ping"));
    Run(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host.IsInvoking("Ping"));
    Run(5);
    EXPECT_EQ(calls, 1);

    // Inside its own call it no longer counts as scheduled.
    bool scheduledDuringCall = true;
    host.Invoke("Self", 0.0, [&] { scheduledDuringCall = host.IsInvoking("Self"); });
    Run(1);
    EXPECT_FALSE(scheduledDuringCall);
}

TEST_F(SequenceTest, CancelledCallsNeverRun) {
    Host& host = MakeHost();
    int a = 0;
    int b = 0;
    host.Invoke("A", 0.1, [&] { ++a; });
    host.Invoke("B", 0.1, [&] { ++b; });
    host.CancelInvoke("A");
    EXPECT_FALSE(host.IsInvoking("A"));
    EXPECT_TRUE(host.IsInvoking("B"));
    Run(5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    // A cancelled name can be scheduled again. Here both calls are dropped, so b keeps the 1 from
    // the first round.
    host.Invoke("A", 0.1, [&] { ++a; });
    host.Invoke("B", 0.1, [&] { ++b; });
    host.CancelInvoke();  // every name
    Run(5);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, ScheduledCallNeverRunsInTheFrameThatScheduledIt) {
    Host& host = MakeHost();
    std::vector<int64_t> ranIn;
    int64_t scheduledIn = 0;
    host.onFirstUpdate = [&](Host& h) {
        scheduledIn = engine.time().frameCount;
        // Due at once by time, yet it waits for the next frame; so does the call it schedules.
        h.Invoke("First", 0.0, [&] {
            ranIn.push_back(engine.time().frameCount);
            h.Invoke("Second", 0.0, [&] { ranIn.push_back(engine.time().frameCount); });
        });
    };
    // With the scheduling done in frame N, First runs in N+1 and Second, scheduled from inside it,
    // in N+2; the fourth frame would reveal a repeat.
    Run(4);
    EXPECT_EQ(ranIn, (std::vector<int64_t>{scheduledIn + 1, scheduledIn + 2}));
}

TEST_F(SequenceTest, ScheduledCallDiesWithItsOwner) {
    Host& host = MakeHost();
    int calls = 0;
    host.Invoke("Ping", 0.1, [&] { ++calls; });
    engine.scene().Destroy(host.gameObject());
    // Asked before another frame is stepped: destroying the object drops the call at once.
    EXPECT_FALSE(host.IsInvoking("Ping"));
    Run(10);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace hex
