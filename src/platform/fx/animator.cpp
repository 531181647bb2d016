/*
 * Builds state machines out of states, integer parameters and conditional transitions, and plays
 * them on a component. The controller holds the definition, which playback only reads; each
 * animator keeps its own parameter values, current state and time in that state. An update passes
 * the frame's scaled delta to the step, which binds the controller, advances the time and enters
 * the destination of the first transition that holds. Binding must come before values are written
 * or a state is entered, because it sizes the value table and resets the state.
 */
#include "platform/fx/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hex {

// Returns the new state's index, the number that transitions and defaultState use to refer to it.
int AnimatorController::AddState(std::string stateName, float clipLength, ProceduralMotion motion) {
    AnimatorState state;
    state.name = std::move(stateName);
    state.clipLength = clipLength;
    state.motion = motion;
    states.push_back(std::move(state));
    return static_cast<int>(states.size()) - 1;
}

// The index returned is also the parameter's slot in each animator's values_, which Bind fills in
// the same order.
int AnimatorController::AddParameter(std::string parameterName, int defaultValue) {
    parameters.push_back({std::move(parameterName), defaultValue});
    return static_cast<int>(parameters.size()) - 1;
}

// Only the source state must exist already. The destination is left to Check, so states can be
// linked in a cycle before all of them are added.
void AnimatorController::AddTransition(int from, AnimatorTransition transition) {
    if (!HasState(from)) {
        LogNoState(from);
        return;
    }
    states[static_cast<size_t>(from)].transitions.push_back(std::move(transition));
}

// With duplicate names the first state added wins; -1 means none.
int AnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    }
    return -1;
}

// Logs every broken link instead of stopping at the first, so one run shows them all.
bool AnimatorController::Check() const {
    bool ok = true;
    if (!HasState(defaultState)) {
        Log::Write("Animator controller " + name + ": default state " +
                   std::to_string(defaultState) + " is not one of its " +
                   std::to_string(states.size()) + " states");
        ok = false;
    }
    for (const AnimatorState& state : states) {
        for (const AnimatorTransition& t : state.transitions) {
            if (!HasState(t.destination)) {
                Log::Write("Animator controller " + name + ": a transition of state " + state.name +
                           " leads to state " + std::to_string(t.destination) +
                           ", which does not exist");
                ok = false;
            }
        }
    }
    return ok;
}

void AnimatorController::LogNoState(int index) {
    Log::Write("Animator controller: no state " + std::to_string(index));
}

void Animator::SetInteger(const std::string& parameterName, int value) {
    Bind();
    const int index = controller ? controller->FindParameter(parameterName) : -1;
    if (index < 0) {
        Log::Write("Animator: no parameter named " + parameterName);
        return;
    }
    values_[static_cast<size_t>(index)] = value;
}

int Animator::GetInteger(const std::string& parameterName) const {
    const int index = controller ? controller->FindParameter(parameterName) : -1;
    if (index < 0) {
        Log::Write("Animator: no parameter named " + parameterName);
        return 0;
    }
    // A const getter cannot bind, so until the current controller is bound it answers with the
    // default that Bind would store.
    if (valuesFor_ != controller.get())
        return controller->parameters[static_cast<size_t>(index)].defaultValue;
    return values_[static_cast<size_t>(index)];
}

// Null until the current controller is bound and a state entered, so a state index left from a
// previous controller is never looked up in the new one.
const AnimatorState* Animator::currentStateInfo() const {
    const int state = run_->state;
    if (!controller || valuesFor_ != controller.get() || state < 0 ||
        state >= static_cast<int>(controller->states.size())) {
        return nullptr;
    }
    return &controller->states[static_cast<size_t>(state)];
}

bool Animator::IsInState(const std::string& stateName) const {
    const AnimatorState* state = currentStateInfo();
    return state && state->name == stateName;
}

// Counts cycles and is not wrapped: 1.25 s into a 0.5 s clip gives 2.5. A state without a clip
// length counts one second as a cycle.
float Animator::normalizedTime() const {
    const AnimatorState* state = currentStateInfo();
    if (!state) return 0.0f;
    const float cycle = state->clipLength > 0.0f ? state->clipLength : 1.0f;
    return run_->time / cycle;
}

ProceduralMotion Animator::motion() const {
    const AnimatorState* state = currentStateInfo();
    return state ? state->motion : ProceduralMotion::None;
}

// Position within the cycle: at a normalized time of 2.5 a looping state gives 0.5, while a
// non-looping one stays at its end, 1.
float Animator::motionPhase() const {
    const AnimatorState* state = currentStateInfo();
    if (!state) return 0.0f;
    const float n = normalizedTime();
    if (!state->loop) return std::min(n, 1.0f);
    return n - std::floor(n);
}

void Animator::Play(const std::string& stateName) {
    Bind();
    const int index = controller ? controller->FindState(stateName) : -1;
    if (index < 0) {
        Log::Write("Animator: no state named " + stateName);
        return;
    }
    Enter(index);
}

void Animator::Step(float dt) {
    if (!controller) return;
    Bind();
    Run& r = *run_;
    if (r.state < 0) {
        // A bad default state was logged when the controller was bound.
        const int first = controller->defaultState;
        // The step that enters the default state adds no time and tests no transition; both begin
        // with the next step.
        if (first >= 0 && first < static_cast<int>(controller->states.size())) Enter(first);
        return;
    }
    const AnimatorState* state = currentStateInfo();
    if (!state) return;
    // Time moves before the transitions are tested, so an exit time reached in this step counts at
    // once.
    r.time += dt * speed * state->speed;
    for (const AnimatorTransition& t : state->transitions) {
        if (Holds(t)) {
            // At most one transition is taken per step, and earlier ones take precedence.
            // Returning here also matters because a behaviour run by Enter may replace the
            // controller that owns this list.
            Enter(t.destination);
            return;
        }
    }
}

// All conditions must hold together. With no conditions and no exit time, a transition holds at
// the first test.
bool Animator::Holds(const AnimatorTransition& transition) const {
    const int count = static_cast<int>(controller->states.size());
    // Bad destinations were logged when the controller was bound.
    if (transition.destination < 0 || transition.destination >= count) return false;
    // Compared with the unwrapped time, so an exit time of 2 on a looping state means after two
    // full cycles.
    if (transition.hasExitTime && normalizedTime() < transition.exitTime) return false;
    for (const AnimatorCondition& c : transition.conditions) {
        const int index = controller->FindParameter(c.parameter);
        // An unknown parameter blocks the whole transition, without a log entry.
        if (index < 0) return false;
        const int v = values_[static_cast<size_t>(index)];
        switch (c.mode) {
            case ConditionMode::Equals:
                if (v != c.threshold) return false;
                break;
            case ConditionMode::NotEqual:
                if (v == c.threshold) return false;
                break;
            case ConditionMode::Greater:
                if (v <= c.threshold) return false;
                break;
            case ConditionMode::Less:
                if (v >= c.threshold) return false;
                break;
        }
    }
    return true;
}

// Does nothing while the controller is unchanged, so callers can run it every time. A new
// controller drops the old values and state, since the indices of one mean nothing in another.
void Animator::Bind() {
    if (valuesFor_ == controller.get()) return;
    valuesFor_ = controller.get();
    values_.clear();
    run_->state = -1;
    run_->time = 0.0f;
    if (!controller) return;
    for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.defaultValue);
    // The result is not used: a controller with bad links still runs, and Step and Holds pass over
    // those links.
    controller->Check();
}

void Animator::Enter(int index) {
    // Held for the calls: a behaviour may hand this animator another controller.
    std::shared_ptr<const AnimatorController> running = controller;
    if (!running || index < 0 || index >= static_cast<int>(running->states.size())) {
        Log::Write("Animator: cannot enter state " + std::to_string(index));
        return;
    }
    Run& r = *run_;
    r.state = index;
    r.time = 0.0f;
    // The state index alone would not reveal a restart of the same state. If this entry is number
    // 5 and a behaviour plays the same state again, the count becomes 6 and the loop below stops,
    // leaving the remaining behaviours to the newer entry.
    const unsigned entry = ++r.entries;
    for (const auto& behaviour : running->states[static_cast<size_t>(index)].behaviours) {
        if (behaviour) behaviour->OnStateEnter(*this, index);
        // A behaviour that moved the machine on (or restarted it) ends this entry.
        if (controller != running || run_->entries != entry) return;
    }
}

void Animator::OnEnable() {
    // Shown again, it starts over from the default state (its parameters stay).
    run_->state = -1;
    run_->time = 0.0f;
}

void Animator::Update() {
    Engine* engine = scene().engine();
    if (engine) Step(engine->time().deltaTime);
}

}  // namespace hex
