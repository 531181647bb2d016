/*
 * Steps an engine frame by frame and checks how an animator moves through the states of its
 * controller. Machine builds a controller with two states, and the fixture gives it to the
 * animators it creates; each animator keeps its own parameter values and its own place in the
 * graph. A parameter that is set takes effect when the next frame tests the transitions.
 * Behaviours attached to the states count entries, which tells a state that was entered again from
 * one that simply went on. The last test counts log lines, taking them after each provoking step.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/fx/animator.h"

namespace hex {
namespace {

constexpr double kFrame = 1.0 / 30.0;

// Counts the entries of each animator into its state, and may set a parameter
// on entry the way a variant picker does.
class EntryCounter : public StateMachineBehaviour {
public:
    // Keyed by animator because one behaviour serves every animator that shares the controller, as
    // the copying test does. Looking up an animator that never entered gives 0.
    std::map<const Animator*, int> entries;
    int lastState = -1;
    std::string setParameter;
    int setValue = 0;
    void OnStateEnter(Animator& animator, int stateIndex) override {
        ++entries[&animator];
        lastState = stateIndex;
        // An empty name means that nothing is set. A value set here during entry can cause a
        // transition in the following frame at the earliest.
        if (!setParameter.empty()) animator.SetInteger(setParameter, setValue);
    }
};

// Idle (default, looping 1 s bob) -> Wave when "random" == 2; Wave (0.5 s, once)
// -> Idle at its end.
struct Machine {
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
    int idle = -1;
    int wave = -1;
    EntryCounter* onIdle = nullptr;
    EntryCounter* onWave = nullptr;

    Machine() {
        controller->name = "people";
        controller->AddParameter("random", 0);
        idle = controller->AddState("Idle", 1.0f, ProceduralMotion::IdleBob);
        wave = controller->AddState("Wave", 0.5f, ProceduralMotion::Wave);
        // States loop unless told otherwise, as Idle does. Without this, Wave would repeat instead
        // of holding its end.
        controller->states[static_cast<size_t>(wave)].loop = false;
        controller->AddTransition(
            idle, {.destination = wave, .conditions = {{"random", ConditionMode::Equals, 2}}});
        // The exit time is counted in plays of the clip, not in seconds: 1.0 of a 0.5 s clip is
        // 0.5 s, or 15 frames of 1/30 s.
        controller->AddTransition(wave,
                                  {.destination = idle, .hasExitTime = true, .exitTime = 1.0f});
        onIdle = controller->AddBehaviour<EntryCounter>(idle);
        onWave = controller->AddBehaviour<EntryCounter>(wave);
    }
};

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so TearDown has to switch the echo on again for
        // other tests. Clearing it makes the line counts start from zero.
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kFrame);
    }
    Animator& AddAnimator(const char* name) {
        Animator& a = engine.scene().CreateObject(name).AddComponent<Animator>();
        // Assigning the controller enters no state yet; that happens in the next stepped frame,
        // and until then currentState is -1.
        a.controller = machine.controller;
        return a;
    }
    Engine engine;
    Machine machine;
};

TEST_F(AnimatorTest, EntersItsDefaultStateOnceAndFollowsAParameterCondition) {
    Animator& a = AddAnimator("person");
    EXPECT_EQ(a.currentState(), -1);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(machine.onIdle->entries[&a], 1);
    EXPECT_EQ(machine.onIdle->lastState, machine.idle);

    // A looping state stays entered once however many cycles pass.
    Frames(75);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(machine.onIdle->entries[&a], 1);
    // The first frame only entered the state, at time 0. The 75 frames after it make 2.5 s, so a 1
    // s clip has played 2.5 times and stands at phase 0.5 of its third cycle.
    EXPECT_NEAR(a.normalizedTime(), 2.5f, 1e-3);
    EXPECT_NEAR(a.motionPhase(), 0.5f, 1e-3);
    EXPECT_EQ(a.motion(), ProceduralMotion::IdleBob);

    a.SetInteger("random", 1);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Idle"));
    a.SetInteger("random", 2);
    EXPECT_EQ(a.GetInteger("random"), 2);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Wave"));
    EXPECT_EQ(machine.onWave->entries[&a], 1);
    // The frame that takes a transition starts the new state at zero and adds none of its own
    // time.
    EXPECT_FLOAT_EQ(a.timeInState(), 0.0f);
    EXPECT_EQ(a.motion(), ProceduralMotion::Wave);

    // The 0.5 s clip plays once and holds its end, then the exit time leads back.
    a.SetInteger("random", 0);
    // 14 frames are 0.467 s, just short of the clip's end. Two more make 0.533 s, which steps over
    // frame 15, where rounding could fall on either side of 0.5. The parameter was reset first so
    // that Idle does not lead straight back to Wave.
    Frames(14);
    EXPECT_TRUE(a.IsInState("Wave"));
    Frames(2);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(machine.onIdle->entries[&a], 2);
    EXPECT_EQ(machine.onWave->entries[&a], 1);
}

TEST_F(AnimatorTest, RunsInScaledTime) {
    Animator& a = AddAnimator("person");
    Frames(1);
    engine.time().timeScale = 0.5f;
    Frames(30);
    // 30 frames of 1/30 s at half speed give 0.5 s. At scale zero the next 30 frames add nothing,
    // but the time already reached is kept.
    EXPECT_NEAR(a.timeInState(), 0.5f, 1e-4);
    engine.time().timeScale = 0.0f;
    Frames(30);
    EXPECT_NEAR(a.timeInState(), 0.5f, 1e-4);
}

// The parameter's value stands on the left of the comparison: Greater with threshold 3 and value 4
// asks whether 4 > 3.
struct ConditionCase {
    ConditionMode mode;
    int threshold;
    int value;
    bool taken;
};

class AnimatorConditionTest : public AnimatorTest,
                              public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TransitionTakenOnlyWhenItsConditionHolds) {
    const ConditionCase& c = GetParam();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddParameter("n", 0);
    const int from = controller->AddState("From");
    const int to = controller->AddState("To");
    controller->AddTransition(from,
                              {.destination = to, .conditions = {{"n", c.mode, c.threshold}}});
    Animator& a = engine.scene().CreateObject("o").AddComponent<Animator>();
    a.controller = controller;
    // Set before any frame has run, so the value must outlast the entry into the default state.
    a.SetInteger("n", c.value);
    // The first frame enters From and the second is the first that can leave it. To has no
    // transition out, so the result stays put.
    Frames(2);
    EXPECT_EQ(a.currentState(), c.taken ? to : from);
}

// Each mode appears once where it holds and once where it fails. Greater and Less fail on equal
// values, which pins them as strict.
INSTANTIATE_TEST_SUITE_P(Modes, AnimatorConditionTest,
                         ::testing::Values(ConditionCase{ConditionMode::Equals, 3, 3, true},
                                           ConditionCase{ConditionMode::Equals, 3, 4, false},
                                           ConditionCase{ConditionMode::NotEqual, 3, 4, true},
                                           ConditionCase{ConditionMode::NotEqual, 3, 3, false},
                                           ConditionCase{ConditionMode::Greater, 3, 4, true},
                                           ConditionCase{ConditionMode::Greater, 3, 3, false},
                                           ConditionCase{ConditionMode::Less, 3, 2, true},
                                           ConditionCase{ConditionMode::Less, 3, 3, false}));

TEST_F(AnimatorTest, BehaviourSettingAParameterOnEntryDrivesTheNextFrame) {
    machine.onIdle->setParameter = "random";
    machine.onIdle->setValue = 2;
    Animator& a = AddAnimator("person");
    Frames(1);
    // Entering Idle has already set the parameter to 2, yet the state must not change within the
    // same frame.
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(a.GetInteger("random"), 2);
    Frames(1);
    EXPECT_TRUE(a.IsInState("Wave"));
}

TEST_F(AnimatorTest, CopyTakesTheControllerAndParametersAndStartsAtTheDefaultState) {
    Animator& a = AddAnimator("person");
    a.SetInteger("random", 2);
    Frames(2);
    ASSERT_TRUE(a.IsInState("Wave"));

    GameObject& copy = engine.scene().Instantiate(a.gameObject());
    Animator* b = copy.GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->controller, a.controller);
    EXPECT_EQ(b->GetInteger("random"), 2);
    // The source is in Wave, but the place in the graph is not copied, only the controller and the
    // values.
    EXPECT_EQ(b->currentState(), -1);
    a.SetInteger("random", 0);
    EXPECT_EQ(b->GetInteger("random"), 2);  // the values are its own

    Frames(1);
    EXPECT_TRUE(b->IsInState("Idle"));
    EXPECT_EQ(machine.onIdle->entries[b], 1);
    Frames(1);
    // The copy still holds 2 and so moves on from Idle, although the source was set to 0 in the
    // meantime.
    EXPECT_TRUE(b->IsInState("Wave"));
    EXPECT_EQ(machine.onWave->entries[b], 1);
}

TEST_F(AnimatorTest, ShowingAgainRestartsFromTheDefaultState) {
    Animator& a = AddAnimator("person");
    a.SetInteger("random", 2);
    Frames(2);
    ASSERT_TRUE(a.IsInState("Wave"));
    a.gameObject().SetActive(false);
    // Parameters can be set while the object is inactive.
    a.SetInteger("random", 0);
    a.gameObject().SetActive(true);
    Frames(1);
    // Only one frame has passed since Wave was entered, far less than its 0.5 s, so Idle can only
    // come from a restart.
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(machine.onIdle->entries[&a], 2);
}

TEST_F(AnimatorTest, UnknownNamesAndIndicesLogOneLineAndChangeNothing) {
    Animator& a = AddAnimator("person");
    Frames(1);
    a.SetInteger("mood", 3);
    // TakeLines also empties the log, so each later check counts only the lines since the one
    // before.
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    // Reading an unknown parameter gives 0 and logs a line of its own.
    EXPECT_EQ(a.GetInteger("mood"), 0);
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    a.Play("Dance");
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    EXPECT_TRUE(a.IsInState("Idle"));

    // A bad default state and a transition into nowhere are reported once, when
    // the controller is taken up, and never followed.
    auto broken = std::make_shared<AnimatorController>();
    broken->AddParameter("n", 1);
    const int only = broken->AddState("Only");
    // A missing destination is accepted silently here and reported when an animator takes up the
    // controller. The missing source state on the next line is logged at once, which gives the
    // single line.
    broken->AddTransition(only, {.destination = 7});
    broken->AddTransition(5, {.destination = only});
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    EXPECT_EQ(broken->AddBehaviour<EntryCounter>(9), nullptr);
    EXPECT_EQ(Log::TakeLines().size(), 1u);

    broken->defaultState = 4;
    a.controller = broken;
    Frames(10);
    // One line for the default state and one for the transition to state 7, not repeated over the
    // ten frames.
    EXPECT_EQ(Log::TakeLines().size(), 2u);
    EXPECT_EQ(a.currentState(), -1);
    // The parameters are taken up with their initial values even though no state could be entered.
    EXPECT_EQ(a.GetInteger("n"), 1);

    broken->defaultState = only;
    // A new controller object makes the animator take it up and check it afresh. Its default state
    // is now valid, so only the transition to state 7 is reported.
    a.controller = std::make_shared<AnimatorController>(*broken);
    Frames(10);
    EXPECT_EQ(Log::TakeLines().size(), 1u);
    EXPECT_TRUE(a.IsInState("Only"));
}

}  // namespace
}  // namespace hex
