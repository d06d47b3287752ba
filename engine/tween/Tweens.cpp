// The tween factory: validates the arguments and fills a fresh core.
#include "engine/tween/Tweens.hpp"
#include <cmath>
#include <string>

namespace Vorland::Engine {

// Turns a request into a core that is already running in the current manager, then fills in its
// end values. Arguments are checked before the core is created, because it has a runner from that
// moment and a later throw would leave it there. Start values are not read here but when the tween
// starts, so a target moved during a delay is picked up where it is then.
Ease Tweens::defaultEase = Ease::OutQuad;

TweenCore* Tweens::Create(TweenKind kind, float duration) {
    if (!std::isfinite(duration) || duration < 0)
        throw ArgumentOutOfRangeException("duration", std::to_string(duration), "A tween's duration must be a finite number, 0 or more.");
    TweenCore* c = TweenManager::Current().Create(kind);
    c->duration = duration;
    // A sequence stays linear so that its timeline keeps the pace of the clock; its children carry
    // their own eases.
    c->ease = kind == TweenKind::Sequence ? Ease::Linear : defaultEase;
    return c;
}

Tween Tweens::TransformTween(TweenKind kind, Transform& target, float duration) {
    if (!target.IsAlive()) throw NullReferenceException("A tween was asked for a transform that has been destroyed.");
    TweenCore* c = Create(kind, duration);
    // The same object is held twice: transform is what the step writes to, target is what
    // KillTarget compares.
    c->transform = Ref<Transform>(&target);
    c->target = Ref<Object>(&target);
    c->hasTarget = true;
    return Tween(c);
}

Tween Tweens::Move(Transform& target, Vector3 endValue, float duration, bool snapping) {
    Tween t = TransformTween(TweenKind::Position, target, duration);
    t.core()->vTo = endValue;
    t.core()->snapping = snapping;
    return t;
}

Tween Tweens::LocalMove(Transform& target, Vector3 endValue, float duration, bool snapping) {
    Tween t = TransformTween(TweenKind::LocalPosition, target, duration);
    t.core()->vTo = endValue;
    t.core()->snapping = snapping;
    return t;
}

Tween Tweens::Rotate(Transform& target, Quaternion endValue, float duration) {
    Tween t = TransformTween(TweenKind::Rotation, target, duration);
    t.core()->qTo = endValue;
    return t;
}

Tween Tweens::LocalRotate(Transform& target, Quaternion endValue, float duration) {
    Tween t = TransformTween(TweenKind::LocalRotation, target, duration);
    t.core()->qTo = endValue;
    return t;
}

Tween Tweens::Scale(Transform& target, Vector3 endValue, float duration) {
    Tween t = TransformTween(TweenKind::LocalScale, target, duration);
    t.core()->vTo = endValue;
    return t;
}

Tween Tweens::LocalJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration, bool snapping) {
    // At least one jump is needed for an arc, as 0 would keep its fraction at 0 and the path flat.
    if (numJumps < 1) throw ArgumentOutOfRangeException("numJumps", std::to_string(numJumps), "A jump tween needs at least one jump.");
    if (!std::isfinite(jumpPower)) throw ArgumentOutOfRangeException("jumpPower", std::to_string(jumpPower), "The jump height must be finite.");
    Tween t = TransformTween(TweenKind::LocalJump, target, duration);
    t.core()->vTo = endValue;
    t.core()->jumpPower = jumpPower;
    t.core()->jumps = numJumps;
    t.core()->snapping = snapping;
    return t;
}

// The 0 is a placeholder: Start takes a sequence's length from Layout.
Sequence Tweens::NewSequence() { return Sequence(Create(TweenKind::Sequence, 0)); }

int Tweens::Kill(const Object* target, bool complete) { return TweenManager::Current().KillTarget(target, complete); }

int Tweens::KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }

}  // namespace Vorland::Engine
