// TweenManager: the runtime service that owns and advances every running tween.
//
// Running top-level tweens are kept in one flat array of runners in creation order, advanced once per
// frame in FrameStage::Tween. A runner is one cache line holding what a float tween's step needs
// (time, rate, start value, difference, ease, a copy of the setter). A step first computes every
// running float tween's value without calling anything, then writes them in creation order, a run of
// tweens whose setters share one type per batch call (the setter inlined in its loop); so the step
// allocates nothing and eases by switch. Every other case (start, end, transform and sequence
// tweens, custom curves, targets) takes the slower path through the tween's core.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/tween/FloatSetter.hpp"
#include "engine/tween/TweenCore.hpp"

namespace Vorland::Engine {

class TweenManager {
public:
    TweenManager();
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
    int activeCount() const { return static_cast<int>(runners_.size() + incoming_.size()) - dead_; }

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
    enum Flag : uint8_t { Started = 1, RealTime = 2, Paused = 4, Dead = 8, Slow = 16, Due = 32 };
    // One cache line: the slot (the setter's copy and this step's value) and the float state.
    struct Runner {
        FloatSlot slot;
        float elapsed;      // seconds since creation until started (then compared with the delay), since start after
        float invDuration;  // 1 / duration once started
        float from;
        float delta;
        uint8_t flags;
        uint8_t ease;
        TweenCore* core;    // counted
    };
    static_assert(sizeof(Runner) <= 64, "a runner is meant to fit one cache line");
    Runner* RunnerOf(const TweenCore& c);
    void Admit();
    void StepSlow(size_t index);
    void Start(TweenCore& c);
    void RefreshRunner(Runner& r, const TweenCore& c);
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
    std::vector<Runner> runners_;
    std::vector<Runner> incoming_;
    bool walking_ = false;
    int dead_ = 0;
    int updating_ = 0;
    int stageId_ = 0;
};

}  // namespace Vorland::Engine
