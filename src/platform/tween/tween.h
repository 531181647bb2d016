#pragma once
// Tweens: values animated over scaled game time, stepped once per frame in
// creation order at the tween point of the frame (see engine.h).
//
//     Tweens& tweens = engine.Get<Tweens>();
//     tweens.Scale(panel, glm::vec3(1.0f), 0.2f).SetEase(Ease::Linear).OnComplete(Open);
//
// Timing rules the game relies on:
// - A tween's clock starts when it is created: one created during a frame
//   (before, in or after its tween step) first advances in the next frame, by
//   that frame's time, so a tween of d seconds reaches its end on the first
//   frame at which d seconds have passed since it was created, never before.
// - The start value is read when the tween starts, after its delay; time left
//   over from the delay carries into the tween.
// - Speed-based: the duration argument is a speed, and the tween lasts
//   distance(start, end) / speed.
// - A completion callback runs after the last per-step callback; infinite
//   loops never complete; a killed tween keeps its value and never completes.
// - A tween whose target object is destroyed dies at its next step without
//   completing, so setters that touch the target never run on a dead object.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween_core.h"

namespace hex {

class Tweens;

// A handle on one tween, by id: safe to keep and to use after the tween has
// ended (every call then does nothing), as long as the engine lives.
class Tween {
public:
    Tween() = default;

    // True while the tween is waiting or running (not completed, not killed).
    bool IsActive() const;
    // The id the service gave the tween; 0 for an empty handle.
    uint64_t id() const { return id_; }

    // The easing curve (the service's default, OutQuad, unless set).
    Tween SetEase(Ease ease) const;
    // Seconds of scaled time to wait before starting.
    Tween SetDelay(float seconds) const;
    // Cycles to run (-1: forever) and how each new cycle begins.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Reads the duration argument as units per second.
    Tween SetSpeedBased(bool speedBased = true) const;
    // Ties the tween to an object: it dies with it and KillTweens finds it.
    Tween SetTarget(GameObject& target) const;
    // Called after every step that moved the value.
    Tween OnUpdate(std::function<void()> fn) const;
    // Called once, when the last cycle ends.
    Tween OnComplete(std::function<void()> fn) const;
    // Stops the tween where it stands, without completing it.
    void Kill() const;

private:
    friend class Tweens;
    Tween(Tweens* owner, uint64_t id) : owner_(owner), id_(id) {}

    Tweens* owner_ = nullptr;
    uint64_t id_ = 0;
};

// The engine service that owns and steps every tween.
class Tweens : public Service {
public:
    // Installs the per-frame step on `engine` (Phase::Tweens, scaled time).
    explicit Tweens(Engine& engine);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Tweens a float, int, vec2, vec3 or colour (vec4) read by `getter` and
    // written by `setter` to `end` over `duration` seconds.
    template <class Getter, class Setter, class End>
    Tween To(Getter getter, Setter setter, const End& end, float duration);
    // Hands a value going from `from` to `to` to `onValue` at every step.
    template <class V>
    Tween Value(V from, std::type_identity_t<V> to, float duration,
                std::type_identity_t<std::function<void(V)>> onValue) {
        return To([from] { return from; }, std::move(onValue), to, duration);
    }
    // Swings a vector out by `punch` and back, ending exactly where it started:
    // max(2, int(vibrato * duration)) eased segments, growing longer, whose
    // swings shrink evenly (the backward ones scaled by elasticity, 0 to 1).
    Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);

    // Starters for transforms; the object becomes the tween's target.
    // World position.
    Tween Move(GameObject& object, const glm::vec3& end, float duration);
    // World height only.
    Tween MoveY(GameObject& object, float end, float duration);
    // Local position.
    Tween LocalMove(GameObject& object, const glm::vec3& end, float duration);
    // Local height only.
    Tween LocalMoveY(GameObject& object, float end, float duration);
    // Local scale.
    Tween Scale(GameObject& object, const glm::vec3& end, float duration);
    // Local scale, the same on every axis.
    Tween Scale(GameObject& object, float end, float duration);
    // Local rotation to Euler angles (degrees, Transform's order), by the shortest rotation.
    Tween LocalRotate(GameObject& object, const glm::vec3& eulerDegrees, float duration);
    // A punch of the local scale (see Punch).
    Tween PunchScale(GameObject& object, const glm::vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);

    // Stops one tween where it stands, without completing it.
    void Kill(const Tween& tween);
    // Stops every tween whose target is `target`; returns how many.
    int KillTweens(const GameObject& target);
    // True when a tween with this target is waiting or running.
    bool IsTweening(const GameObject& target) const;
    // Tweens waiting or running.
    size_t activeCount() const;

    // The easing of tweens that are not given one.
    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    // Advances every tween by `deltaTime` seconds (the engine calls this each frame).
    void Step(float deltaTime);

private:
    friend class Tween;
    // The callbacks of a tween that has any, kept apart: most tweens have none.
    struct Callbacks {
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };
    // One tween in the list: its timing, its target and its callbacks, so that a
    // step reads the list in order and touches the tween's value only to set it.
    struct Record {
        uint64_t id = 0;
        std::unique_ptr<TweenCore> core;  // heap-held: callbacks may add tweens mid-step
        Ref<GameObject> target;           // empty: the tween has no target object
        std::unique_ptr<Callbacks> callbacks;
        double delayElapsed = 0.0;
        double elapsed = 0.0;        // seconds since the start, after the delay
        double cycleDuration = 0.0;  // seconds of one cycle, fixed at the start
        int64_t bornFrame = -1;      // the frame it was created in, until its first step
        float duration = 0.0f;       // seconds; units per second when speed-based
        float delay = 0.0f;
        int loops = 1;  // cycles to run; -1 runs forever
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool speedBased = false;
        bool started = false;
        bool finished = false;
        Callbacks& EnsureCallbacks();
    };
    Tween Add(std::unique_ptr<TweenCore> core, float duration);
    Tween AddFor(GameObject& target, std::unique_ptr<TweenCore> core, float duration);
    // The record of the tween with this id while it is active, else null.
    Record* Find(uint64_t id);
    const Record* Find(uint64_t id) const;
    void Finish(Record& record);
    // Starts loading what stepping this tween will read.
    static void PrefetchTween(const Record& record);
    static void PrefetchChildren(const Record& record, bool transforms);
    // Advances the tween of records_[at].
    void Advance(size_t at, double deltaTime);

    Engine& engine_;
    int hookId_ = 0;
    // In creation order, which is also id order, so a lookup is a binary search.
    // Ended tweens leave in batches, once they are a good share of the list.
    // Tweens are heap-held so that callbacks may add tweens while one is stepped.
    std::vector<Record> records_;
    size_t finishedCount_ = 0;
    uint64_t nextId_ = 1;
    Ease defaultEase_ = Ease::OutQuad;
    bool stepping_ = false;
};

template <class Getter, class Setter, class End>
Tween Tweens::To(Getter getter, Setter setter, const End& end, float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&>>;
    static_assert(kTweenable<V>, "tweens drive a float, an int, a glm::vec2, vec3 or vec4");
    using Get = std::decay_t<Getter>;
    using Set = std::decay_t<Setter>;
    return Add(std::make_unique<ValueTween<V, Get, Set>>(std::move(getter), std::move(setter),
                                                         static_cast<V>(end)),
               duration);
}

}  // namespace hex
