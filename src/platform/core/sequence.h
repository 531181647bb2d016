#pragma once
// Timed sequences as C++20 coroutines, and calls scheduled by name.
//
// A sequence is a coroutine returning Sequence, started on a component:
//     Sequence Blink() { Show(); co_await WaitSeconds(0.5f); Hide(); }
//     StartCoroutine(Blink());
// Starting runs it at once up to its first wait. Waits: scaled game seconds,
// real seconds, or one frame (a wait of 0 s also resumes on the next frame).
// A wait never ends in the frame that started it. The sequence stops when its
// owner is destroyed or deactivated; disabling the component alone does not.
// Never put co_await inside the conditional operator ?: (a g++ 12 bug), and a
// lambda that is a coroutine must not capture.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/std_compat.h"  // <coroutine>
#include "platform/core/time.h"

namespace hex {

class Component;

struct WaitRequest {
    enum class Kind { None, Frame, Scaled, Real };
    Kind kind = Kind::None;
    double seconds = 0.0;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool done() const { return !handle_ || handle_.done(); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// What a sequence awaits. The scheduler reads the request when it suspends.
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Waits `seconds` of scaled game time (0: the next frame).
inline WaitAwaiter WaitSeconds(double seconds) {
    return {{WaitRequest::Kind::Scaled, seconds}};
}
// Waits `seconds` of real time, whatever the time scale.
inline WaitAwaiter WaitRealSeconds(double seconds) {
    return {{WaitRequest::Kind::Real, seconds}};
}
// Waits one frame.
inline WaitAwaiter NextFrame() {
    return {{WaitRequest::Kind::Frame, 0.0}};
}

// Runs the suspended sequences and the scheduled calls of one engine.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes a started sequence: if it is waiting, it is resumed when due.
    void Start(Component& owner, Sequence sequence);
    // Ends every sequence of this owner (its coroutine frames are freed).
    void StopSequences(const Component& owner);
    // Ends every sequence and forgets every scheduled call.
    void Clear();
    size_t runningSequences() const;

    // Calls `fn` after `delay` seconds of scaled time (never in this frame).
    void Invoke(Component& owner, std::string name, double delay, std::function<void()> fn);
    // The same for an owner that is an object rather than a component.
    void InvokeFor(const void* key, std::shared_ptr<ObjectLife> life, std::string name,
                   double delay, std::function<void()> fn);
    bool IsInvoking(const Component& owner, const std::string& name) const;
    // Cancels this owner's scheduled calls of that name (every call when empty).
    void CancelInvoke(const Component& owner, const std::string& name = {});

    // Frame steps.
    void RunSequences();
    void RunInvokes();

private:
    struct Running {
        Ref<Component> owner;
        Sequence::Handle handle;
        WaitRequest wait;
        double start = 0.0;
        int64_t startFrame = 0;
        bool finished = false;
    };
    struct Scheduled {
        const void* key = nullptr;  // the owning component or object
        std::shared_ptr<ObjectLife> life;
        std::string name;
        double due = 0.0;
        int64_t frame = 0;
        std::function<void()> fn;
        bool cancelled = false;
    };
    bool Due(const Running& r) const;
    void Arm(Running& r);
    // Frees a running sequence's frame, and its owner's object counts one less.
    void Free(Running& r);
    bool OwnerRuns(const Running& r) const;

    const Time& time_;
    std::vector<Running> running_;
    Sequence::Handle resuming_;
    std::vector<Scheduled> scheduled_;
};

}  // namespace hex
