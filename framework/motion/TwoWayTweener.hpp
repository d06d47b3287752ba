// TwoWayTweener: moves its own transform back and forth between two poses, each way with its own
// snapshot tween config. Each call replaces the movement under way, records the new target state at
// once, and reports the end of the movement through IsCurrentlyTweening and an optional callback.
//
// Lifecycle: it does not react to its own moments (a movement under way goes on when the component
// is deactivated); the movement's sequence targets the transform, so it stops by itself, without
// callbacks, once the object is destroyed.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include "engine/core/Component.hpp"
#include "engine/tween/Tween.hpp"
#include "framework/motion/Snapshot.hpp"
#include "framework/motion/SnapshotTweenConfig.hpp"

namespace Vorland::Tessel::Common::Utility {

class TwoWayTweener : public Engine::Behaviour {
public:
    enum class State : int32_t { First = 0, Second = 1 };

    TwoWayTweener();

    // The designer view's group label of the poses and configs.
    static constexpr const char* ToolboxGroupLabel = "Two-Way Tweener Toolbox";

    const Snapshotting::Snapshot& FirstSnapshot() const { return firstSnapshot_; }
    const Snapshotting::Snapshot& SecondSnapshot() const { return secondSnapshot_; }
    // Shared configs (a default config each until the designer sets one).
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToFirstTweenConfig() const { return toFirstTweenConfig_; }
    const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& ToSecondTweenConfig() const { return toSecondTweenConfig_; }
    // The pose most recently asked for; First at the start.
    State CurrentState() const { return currentState_; }
    // The sequence most recently started (kept after it ends); empty before the first call.
    const Engine::Tween& ActiveTween() const { return activeTween_; }
    // True from a call until the sequence it started reaches its end.
    bool IsCurrentlyTweening() const { return isCurrentlyTweening_; }

    // Second when the current state is First, and First when it is Second; another state value
    // throws ArgumentOutOfRangeException (no parameter name) and changes nothing.
    void TweenToNext(bool completeActiveTween, std::function<void()> callback = {});
    // Kills the active movement (completeActiveTween: it first jumps to its end values), without any
    // of its callbacks (neither the flag reset nor its caller's callback), then moves from wherever
    // the transform is. At the end, IsCurrentlyTweening turns false, then `callback` runs.
    void TweenToFirst(bool completeActiveTween, std::function<void()> callback = {});
    void TweenToSecond(bool completeActiveTween, std::function<void()> callback = {});

    // Designer data access (the type registry and tests).
    struct Fields;

private:
    void TweenTo(State state, const Snapshotting::Snapshot& snapshot, const std::shared_ptr<Snapshotting::SnapshotTweenConfig>& config,
                 bool completeActiveTween, std::function<void()> callback);

    Snapshotting::Snapshot firstSnapshot_;
    Snapshotting::Snapshot secondSnapshot_;
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> toFirstTweenConfig_;
    std::shared_ptr<Snapshotting::SnapshotTweenConfig> toSecondTweenConfig_;
    State currentState_ = State::First;
    Engine::Tween activeTween_;
    bool isCurrentlyTweening_ = false;
};

struct TwoWayTweener::Fields {
    static Snapshotting::Snapshot& firstSnapshot(TwoWayTweener& t) { return t.firstSnapshot_; }
    static Snapshotting::Snapshot& secondSnapshot(TwoWayTweener& t) { return t.secondSnapshot_; }
    static std::shared_ptr<Snapshotting::SnapshotTweenConfig>& toFirstTweenConfig(TwoWayTweener& t) { return t.toFirstTweenConfig_; }
    static std::shared_ptr<Snapshotting::SnapshotTweenConfig>& toSecondTweenConfig(TwoWayTweener& t) { return t.toSecondTweenConfig_; }
    static State& currentState(TwoWayTweener& t) { return t.currentState_; }
};

}  // namespace Vorland::Tessel::Common::Utility
