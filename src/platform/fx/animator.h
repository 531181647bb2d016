#pragma once
// Animation state machines: an AnimatorController (states, integer parameters,
// transitions on parameter conditions, behaviours told when a state is
// entered) and the Animator component that runs one on an object.
//
// An Animator enters its controller's default state at its first step after
// it was enabled (so at the first frame of a new object), then, every frame in
// scaled time, advances the time in its state and takes the first transition
// of that state whose conditions all hold: at most one transition per frame.
// Entering a state, also the state it is in, restarts its time and tells each
// of its behaviours once.
//
// A state may carry a simple procedural motion (a bob, a wave, a hop) that the
// renderer draws from motion() and motionPhase(); the state machine moves nothing.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"
#include "platform/fx/fresh_on_copy.h"

namespace hex {

class Animator;

// Motion the renderer gives an object in a state, over one cycle of the state.
enum class ProceduralMotion {
    None,
    IdleBob,  // rises and sinks gently
    Wave,     // sways side to side
    Hop,      // jumps up and lands
};

// How a condition compares a parameter with its threshold.
enum class ConditionMode { Equals, NotEqual, Greater, Less };

// One test of an integer parameter.
struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::Equals;
    int threshold = 0;
};

// A way out of a state: taken when every condition holds and, with an exit
// time, once the state's normalized time has reached it.
struct AnimatorTransition {
    int destination = -1;  // index of the state it enters
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // in cycles of the source state
};

// Base of the behaviours attached to states. One instance serves every Animator
// that runs the controller, so a behaviour keeps its per-object state in the
// Animator (its parameters), not in itself.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    // Called each time `animator` enters the state at `stateIndex`.
    virtual void OnStateEnter(Animator& /*animator*/, int /*stateIndex*/) {}
};

// One state of a controller.
struct AnimatorState {
    std::string name;
    float clipLength = 0.0f;  // seconds of one cycle; 0: no clip (cycles last 1 s)
    bool loop = true;         // the clip repeats; else it holds its last pose
    float speed = 1.0f;       // multiplies the time that passes in the state
    ProceduralMotion motion = ProceduralMotion::None;
    std::vector<AnimatorTransition> transitions;  // tried in order
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

// A declared integer parameter and the value an Animator starts with.
struct AnimatorParameter {
    std::string name;
    int defaultValue = 0;
};

// The authored state machine, shared by every Animator that runs it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    int defaultState = 0;

    // Appends a state; returns its index.
    int AddState(std::string stateName, float clipLength = 0.0f,
                 ProceduralMotion motion = ProceduralMotion::None);
    // Declares an integer parameter; returns its index.
    int AddParameter(std::string parameterName, int defaultValue = 0);
    // Appends a transition to the state at `from`; an unknown `from` logs one line
    // and adds nothing.
    void AddTransition(int from, AnimatorTransition transition);
    // Attaches a new behaviour of type B to the state at `state` and returns it
    // (null, with one line logged, when there is no such state).
    template <class B, class... Args>
    B* AddBehaviour(int state, Args&&... args);

    // Index of the state or parameter with this name; -1 when none.
    int FindState(const std::string& stateName) const;
    int FindParameter(const std::string& parameterName) const;
    // Logs one line for every index that points nowhere (the default state, a
    // transition's destination); true when there is none.
    bool Check() const;

private:
    bool HasState(int index) const { return index >= 0 && index < static_cast<int>(states.size()); }
    static void LogNoState(int index);
};

class Animator : public Component {
public:
    // The state machine this object runs; a copy of the object shares it.
    std::shared_ptr<const AnimatorController> controller;
    // Multiplies the time that passes in every state.
    float speed = 1.0f;

    // Sets an integer parameter; an undeclared name logs one line and does nothing.
    void SetInteger(const std::string& parameterName, int value);
    // An integer parameter's value; an undeclared name logs one line and answers 0.
    int GetInteger(const std::string& parameterName) const;

    // Index of the state it is in; -1 before it has entered one.
    int currentState() const { return run_->state; }
    // The state it is in, or null.
    const AnimatorState* currentStateInfo() const;
    // Whether it is in the state with this name.
    bool IsInState(const std::string& stateName) const;
    // Seconds spent in the current state (scaled, times the speeds).
    float timeInState() const { return run_->time; }
    // Cycles of the current state completed, with the fraction of the current one.
    float normalizedTime() const;
    // The motion of the current state, for the renderer.
    ProceduralMotion motion() const;
    // Where in its cycle the motion is, 0 to 1 (held at 1 once a non-looping clip ends).
    float motionPhase() const;

    // Enters the named state now; an unknown name logs one line and does nothing.
    void Play(const std::string& stateName);
    // Advances by `dt` seconds of scaled time (Update calls it every frame).
    void Step(float dt);

    void OnEnable() override;
    void Update() override;

private:
    struct Run {
        int state = -1;
        float time = 0.0f;
        unsigned entries = 0;  // states entered so far
    };
    void Bind();
    void Enter(int index);
    bool Holds(const AnimatorTransition& transition) const;

    // Parameter values belong to the controller they were made for; a copy of the
    // object carries both, and a new controller starts from its defaults.
    std::vector<int> values_;
    const AnimatorController* valuesFor_ = nullptr;
    FreshOnCopy<Run> run_;
};

template <class B, class... Args>
B* AnimatorController::AddBehaviour(int state, Args&&... args) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, B>,
                  "behaviours derive from StateMachineBehaviour");
    if (!HasState(state)) {
        LogNoState(state);
        return nullptr;
    }
    auto behaviour = std::make_shared<B>(std::forward<Args>(args)...);
    B* raw = behaviour.get();
    states[static_cast<size_t>(state)].behaviours.push_back(std::move(behaviour));
    return raw;
}

}  // namespace hex
