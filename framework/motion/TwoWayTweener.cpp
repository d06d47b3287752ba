// TwoWayTweener: replacing the movement, building the new one and its end callbacks.
#include "framework/motion/TwoWayTweener.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Ref.hpp"
#include "framework/motion/SnapshotTweenBuilder.hpp"

namespace Vorland::Tessel::Common::Utility {

using namespace Engine;
using Snapshotting::SnapshotTweenConfig;

// Switches a transform between two stored poses, with every request ending in TweenTo. That method
// records the new state, kills the old movement, builds a sequence from the matching snapshot and
// config, and appends the end callbacks. The state names the pose being headed for, so TweenToNext
// called midway turns back.
TwoWayTweener::TwoWayTweener() : toFirstTweenConfig_(SnapshotTweenConfig::Create()), toSecondTweenConfig_(SnapshotTweenConfig::Create()) {}

void TwoWayTweener::TweenToNext(bool completeActiveTween, std::function<void()> callback) {
    switch (currentState_) {
        case State::Second: TweenToFirst(completeActiveTween, std::move(callback)); return;
        case State::First: TweenToSecond(completeActiveTween, std::move(callback)); return;
    }
    throw ArgumentOutOfRangeException("", "", "Specified argument was out of the range of valid values.");
}

void TwoWayTweener::TweenToFirst(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::First, firstSnapshot_, toFirstTweenConfig_, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenToSecond(bool completeActiveTween, std::function<void()> callback) {
    TweenTo(State::Second, secondSnapshot_, toSecondTweenConfig_, completeActiveTween, std::move(callback));
}

void TwoWayTweener::TweenTo(State state, const Snapshotting::Snapshot& snapshot, const std::shared_ptr<SnapshotTweenConfig>& config,
                            bool completeActiveTween, std::function<void()> callback) {
    Tween previous = activeTween_;
    isCurrentlyTweening_ = true;
    currentState_ = state;
    // Killing an ended sequence is harmless; a completed kill jumps to the end values without the
    // callbacks appended to it.
    previous.Kill(completeActiveTween);
    // Built after the kill, so the old sequence no longer writes to the transform the new one
    // moves.
    Sequence seq = Snapshotting::SnapshotTweenBuilder(transform(), snapshot, config).Build();
    // The callback may outlive this component; the Ref lets it check for that, where a captured
    // this would dangle.
    Ref<TwoWayTweener> self(this);
    seq.AppendCallback([self] {
        if (self) self->isCurrentlyTweening_ = false;
    });
    // Appended after the flag reset, so the caller's callback already sees IsCurrentlyTweening as
    // false and can start another movement, whose flag then stays true.
    if (callback) seq.AppendCallback(std::move(callback));
    seq.Play();
    activeTween_ = seq;
}

}  // namespace Vorland::Tessel::Common::Utility
