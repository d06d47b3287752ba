// TweenManager: the runtime service that owns and advances every running tween.
//
// Running top-level tweens are kept as runners in creation order, advanced once per frame in
// FrameStage::Tween. The runners are stored as parallel dense arrays (one per field), so the step
// reads only the few bytes per tween that it needs: the clock, rate, start value, difference, flags
// and ease in the first pass, the setter copy, value and mark in the second. The first pass computes
// every running float tween's value without calling anything (four plain tweens at a time where it
// can); the second writes them in creation order, a run of tweens whose setters share one type per
// batch call (the setter inlined in its loop); so the step allocates nothing and eases by switch.
// Every other case (start, end, transform and sequence tweens, custom curves, targets) takes the
// slower path through the tween's core, which holds the cold data (callbacks, targets, sequences).
#pragma once
#include <cstdint>
#include <vector>
#include "engine/tween/FloatSetter.hpp"
#include "engine/tween/TweenCore.hpp"

namespace Vorland::Engine {

class StageHost;

// A per-run service, made by the runtime at its start and handed the frame stages.
class TweenManager {
public:
    explicit TweenManager(StageHost& stages);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current run (created on first use); throws when no runtime runs.
    static TweenManager& Current();

    // One step of every running tween; the frame loop calls it in its tween stage.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Kills every top-level tween whose target is this object (see Tween::Kill); returns how many.
    // Tweens inside a sequence go with their sequence.
    int KillTarget(const Object* target, bool complete = false);
    // Kills every running tween; returns how many.
    int KillAll(bool complete = false);
    // Top-level tweens still running (playing or paused).
    int activeCount() const { return static_cast<int>(runners_.core.size() + incoming_.core.size()) - dead_; }

    // Engine internals, used by the handles and factories.
    TweenCore* Create(TweenKind kind);
    void Kill(TweenCore& c, bool complete);
    void SetPaused(TweenCore& c, bool paused);
    // Copies changed settings of a running tween into its runner.
    void Sync(TweenCore& c);
    // Takes a fresh tween out of the top level into a sequence.
    void Adopt(TweenCore& sequence, TweenCore& child);

    // Lays out a sequence's timeline (recursively) and returns its length in seconds.
    static float Layout(TweenCore& seq);

private:
    enum Flag : uint8_t { Started = 1, RealTime = 2, Paused = 4, Dead = 8, Slow = 16 };
    // Runners as parallel arrays: entry i of every array belongs to the same runner.
    struct Runners {
        std::vector<float> elapsed;      // seconds since creation until started (then compared with the delay), since start after
        std::vector<float> invDuration;  // 1 / duration once started
        std::vector<float> from;
        std::vector<float> delta;
        std::vector<float> value;        // this step's value, written when its mark says so
        std::vector<uint8_t> flags;
        std::vector<uint8_t> ease;
        std::vector<uint8_t> mark;       // kSlotIdle, kSlotWrite or kSlotStop (FloatSetter.hpp)
        std::vector<FloatSlot> setter;
        std::vector<TweenCore*> core;    // counted

        // Calls f(array) for each array, or f(array, src's array) for each pair.
        template <class F>
        void Each(F&& f) {
            f(elapsed); f(invDuration); f(from); f(delta); f(value);
            f(flags); f(ease); f(mark); f(setter); f(core);
        }
        template <class F>
        void Each(const Runners& src, F&& f) {
            f(elapsed, src.elapsed); f(invDuration, src.invDuration); f(from, src.from); f(delta, src.delta);
            f(value, src.value); f(flags, src.flags); f(ease, src.ease); f(mark, src.mark); f(setter, src.setter);
            f(core, src.core);
        }
        size_t size() const { return core.size(); }
        // Appends a slow-path runner of `c` (the arrays grow together or not at all).
        void Push(TweenCore* c);
        // Appends a copy of runner `k` of `src`.
        void Append(const Runners& src, size_t k);
        void MoveEntry(size_t to, size_t from);
        void Resize(size_t n);
        void Reserve(size_t n);
        // Ensures every array can take one more entry without allocating.
        void MakeRoom();
    };
    // A runner's place: its array set and its index there.
    struct RunnerRef {
        Runners* list = nullptr;
        size_t i = 0;
        explicit operator bool() const { return list != nullptr; }
    };
    RunnerRef RunnerOf(const TweenCore& c);
    void Admit();
    void StepSlow(size_t index);
    void Start(TweenCore& c);
    static void RefreshRunner(RunnerRef r, const TweenCore& c);
    void Finish(TweenCore& c, TweenState state, bool runCallbacks);
    void Unrun(TweenCore& c);
    void Compact();

    // Writing values. `time` is the tween's local time in seconds since its start.
    static void StartValues(TweenCore& c);
    // Returns false when the tween's sequence was killed by a callback during the write.
    static bool WriteAt(TweenCore& c, float eased, bool atEnd, bool runCallbacks);
    static bool SequenceGoTo(TweenCore& seq, float time, bool runCallbacks);
    static void RunCallbacks(std::vector<std::function<void()>> callbacks);

    // Runners do not move while a step walks them: tweens created meanwhile wait in incoming_
    // (their core's runner index is -2 - position there) and join at the end of the step.
    Runners runners_;
    Runners incoming_;
    bool walking_ = false;
    int dead_ = 0;
    int updating_ = 0;
    StageHost& stages_;
    int stageId_ = 0;
};

}  // namespace Vorland::Engine
