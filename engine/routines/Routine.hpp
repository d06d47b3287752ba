// Routine: a resumable routine on C++20 coroutines, and the waits it can co_await.
//
// A routine runs its first step inside the call that starts it (Behaviour::StartRoutine) and then
// resumes at most once per frame, in the frame loop's routine step, once its wait has ended.
// `co_await` another Routine runs it as a nested step at once and continues when it finishes
// (an exception inside it reaches the awaiting routine). A routine stops for good when its host
// behaviour is deactivated or destroyed; its frame is then released at a safe point.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include "engine/core/Portable.hpp"

namespace Vorland::Engine {

class AsyncOperation;
struct RoutineState;
struct TimeState;

// Identifies one started routine; stale handles are ignored by StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        Portable::coroutine_handle<> continuation;
        std::exception_ptr error;
        // True while the awaiting routine runs this one's first step inside its own co_await:
        // finishing then hands back by returning, not by resuming the awaiting frame.
        bool startingNested = false;
        Routine get_return_object() { return Routine(Portable::coroutine_handle<promise_type>::from_promise(*this)); }
        Portable::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(Portable::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = Portable::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Routine() { reset(); }
    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it nested, inside the current step. The handoff resumes frames by
    // plain calls (no handle returned from await_suspend), so no tail calls are needed on any target.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    bool await_suspend(Portable::coroutine_handle<promise_type> parent) noexcept;
    void await_resume();

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { NextFrame, GameSeconds, RealSeconds, Condition } kind = Kind::NextFrame;
    double until = 0;               // clock value (game or real) at which the wait ends
    std::function<bool()> ready;    // for Condition
};

// Shared by a routine and its nested routines.
struct RoutineState {
    Portable::coroutine_handle<> resumePoint;  // innermost suspended frame
    RoutineWait wait;
    int64_t lastResumeFrame = -1;
    // The clock of the scheduler that runs the routine (handed down at start); waits read it.
    const TimeState* clock = nullptr;
};

namespace detail {
template <class Promise>
RoutineState* StateOf(Portable::coroutine_handle<Promise> h) { return h.promise().state; }
}

// Resumes at the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// The waits below have constructors on purpose: GCC 12 destroys a brace-initialised aggregate
// awaiter twice when it is a co_await operand, which is undefined for members such as a
// std::function or a shared_ptr. An awaiter with non-trivial members must not be an aggregate.

// Seconds of game (scaled) time; 0 or less resumes at the next frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Seconds of real (unscaled) time since the wait began.
struct WaitForRealSeconds {
    explicit WaitForRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Until the condition holds; it is checked first at the next frame's routine step.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    // Refused: a temporary callable that needs destruction, such as a lambda written in the
    // co_await operand that captures a shared_ptr or a string (GCC 12 would destroy it twice).
    // Name it first: `auto ready = [p] { ... }; co_await WaitUntil{ready};`.
    template <class F>
        requires(!std::is_reference_v<F> && !std::is_trivially_destructible_v<F> &&
                 !std::is_same_v<std::remove_cv_t<F>, std::function<bool()>>)
    explicit WaitUntil(F&&) = delete;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Until the asynchronous operation is done.
struct WaitForAsync {
    explicit WaitForAsync(std::shared_ptr<AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept;
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Vorland::Engine
