// Tween and Sequence: handles to the tweens that the tween manager runs.
//
// A handle is a cheap counted reference to one tween; copies refer to the same tween, and a handle
// stays safe to use after its tween has ended (or after the run is over): every operation on an
// ended, killed or empty handle does nothing, and its state reads as Completed, Killed or None.
//
// Life of a tween: it is created playing, and begins to advance at the next tween step of the frame
// loop (FrameStage::Tween), so settings made in the same frame apply from its first step. After its
// start delay it reads its start values (the getter, or the target's current pose), then moves
// towards its end values on the scaled game clock (or on real time, SetRealTime). On reaching the end
// it writes the exact end values, becomes Completed and runs its completion callbacks, in the order
// they were added.
//
// Kill(false) stops it where it is: no further writes, no callbacks. Kill(true) jumps it to its end
// values (a tween that had not started reads its start values first) and becomes Completed; then the
// tween's own OnComplete callbacks run. For a sequence, Kill(true) moves every tween in it to its end
// values but runs none of the callbacks inside it: neither those added with AppendCallback nor the
// OnComplete callbacks of the tweens it holds. Only its own OnComplete callbacks run.
//
// A tween whose target (a transform it moves, or the object given to SetTarget) has been destroyed
// stops by itself at its next step without writing, as if killed: its callbacks do not run.
//
// Re-entrancy: callbacks run inside the tween step (or inside Kill) and may create, kill or complete
// any tween, including the one whose callback is running. Tweens created inside a step first advance
// at the next step.
#pragma once
#include <cstdint>
#include <functional>
#include "engine/routines/Routine.hpp"
#include "engine/tween/AnimationCurve.hpp"
#include "engine/tween/Ease.hpp"

namespace Vorland::Engine {

class Object;
struct TweenCore;
class Sequence;

enum class TweenState : int32_t {
    None = 0,   // an empty handle
    Playing,    // created or running (also while in its start delay)
    Paused,
    Completed,  // reached its end (or was killed with completion)
    Killed,     // stopped before its end; also when its target was destroyed
};

// Awaitable: `co_await tween.WaitForCompletion();` inside a routine resumes at the first routine step
// after the tween has completed or been killed (at once when it already has, or the handle is empty).
struct TweenCompletion;

class Tween {
public:
    Tween() = default;
    Tween(const Tween& o);
    Tween(Tween&& o) noexcept;
    Tween& operator=(Tween o) noexcept;
    ~Tween();

    bool IsEmpty() const { return core_ == nullptr; }
    TweenState state() const;
    // Playing or paused: it has not ended yet.
    bool IsActive() const;
    bool IsPlaying() const { return state() == TweenState::Playing; }
    bool IsComplete() const { return state() == TweenState::Completed; }
    bool IsKilled() const { return state() == TweenState::Killed; }
    // True when the tween is held by a sequence (it is then run and stopped through the sequence).
    bool IsNested() const;

    // Seconds (units per second when speed-based, until the tween starts); for a sequence, the length
    // of its timeline. 0 for an empty handle.
    float Duration() const;
    float Delay() const;
    bool IsSpeedBased() const;
    Ease GetEase() const;

    // Settings. Each returns this handle. On an ended or empty handle they do nothing.
    // Start delay in seconds; only before the tween starts. Negative or non-finite values throw
    // ArgumentOutOfRangeException.
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // Eases through the curve evaluated over [0, 1] (a copy is kept). A curve without keys is no
    // curve: the tween then eases linearly.
    Tween& SetEase(const AnimationCurve& curve);
    // Reads the duration as units per second (distance, degrees of rotation, or value difference)
    // when the tween starts; only before it starts. Ignored for a tween inside a sequence.
    Tween& SetSpeedBased(bool speedBased = true);
    // Advance on real (unscaled) time instead of the scaled game clock.
    Tween& SetRealTime(bool realTime = true);
    // The object the tween belongs to: Tweens::Kill(object) finds it, and the tween stops by itself
    // once the object is destroyed. Tweens of a transform have the transform as target already.
    Tween& SetTarget(Object* target);
    // Runs when the tween completes (see the top of this file for Kill).
    Tween& OnComplete(std::function<void()> callback);

    // Resumes a paused tween (a playing one goes on); Pause holds it where it is.
    Tween& Play();
    Tween& Pause();
    void Kill(bool complete = false);

    TweenCompletion WaitForCompletion() const;

    bool operator==(const Tween& o) const { return core_ == o.core_; }

    // Engine internals.
    explicit Tween(TweenCore* core);
    TweenCore* core() const { return core_; }

private:
    TweenCore* core_ = nullptr;
};

// A timeline of tweens and callbacks, run as one tween. Tweens added to a sequence are run only
// through it; they must be fresh (not started, not ended, not in another sequence), and a sequence
// can be filled only before it starts. Positions are laid out when the sequence starts, so the
// durations and delays of the tweens in it may still change until then.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(TweenCore* core) : Tween(core) {}

    // At the end of the timeline.
    Sequence& Append(const Tween& tween);
    // At the start position of the item added last (the beginning when the sequence is empty), so it
    // runs side by side with it.
    Sequence& Join(const Tween& tween);
    // At an absolute position in seconds.
    Sequence& Insert(float atSeconds, const Tween& tween);
    // A callback at the end of the timeline as it stands.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& AppendInterval(float seconds);
};

struct TweenCompletion {
    // A constructor, not an aggregate: GCC 12 can destroy brace-initialised temporaries of a co_await
    // operand twice.
    explicit TweenCompletion(Tween t) : tween(std::move(t)) {}
    Tween tween;
    bool await_ready() const noexcept { return !tween.IsActive(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Vorland::Engine
