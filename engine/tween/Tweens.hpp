// Tweens: the factory of tweens and sequences, and the kill-by-target operations, on the current run's
// tween manager.
//
// Durations are seconds of the scaled game clock (units per second for a speed-based tween); a
// negative or non-finite duration throws ArgumentOutOfRangeException. New tweens ease with
// `defaultEase` (OutQuad unless changed); sequences ease linearly. Tweens of a transform have that
// transform as their target.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenManager.hpp"

namespace Vorland::Engine {

class Tweens {
public:
    // The ease of tweens created from now on (a process-wide setting).
    static Ease defaultEase;

    // A float tween: reads the start value through `getter` when it starts, then writes every value
    // through `setter` (any callable taking a float) up to `endValue`.
    template <class Setter>
    static Tween To(std::function<float()> getter, Setter&& setter, float endValue, float duration) {
        if (!getter) throw ArgumentException("A float tween needs a getter.");
        using D = std::decay_t<Setter>;
        if constexpr (std::is_pointer_v<D> || IsStdFunction<D>::value)
            if (!setter) throw ArgumentException("A float tween needs a setter.");
        TweenCore* c = Create(TweenKind::Float, duration);
        c->getter = std::move(getter);
        c->setter = MakeFloatSetter(std::forward<Setter>(setter), c->setterStorage);
        c->fTo = endValue;
        Tween t(c);
        c->manager->Sync(*c);
        return t;
    }

    // World or local position; with snapping every written value is rounded to whole numbers.
    static Tween Move(Transform& target, Vector3 endValue, float duration, bool snapping = false);
    static Tween LocalMove(Transform& target, Vector3 endValue, float duration, bool snapping = false);
    // World or local rotation, interpolated as a quaternion along the shorter arc.
    static Tween Rotate(Transform& target, Quaternion endValue, float duration);
    static Tween LocalRotate(Transform& target, Quaternion endValue, float duration);
    static Tween Scale(Transform& target, Vector3 endValue, float duration);
    // Local position to `endValue` while jumping: `numJumps` arcs (1 or more, else
    // ArgumentOutOfRangeException) rising `jumpPower` above the straight path.
    static Tween LocalJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration, bool snapping = false);
    // An empty sequence, playing: fill it in the same frame (see Sequence).
    static Sequence NewSequence();

    // Kills every top-level tween whose target is `target`; returns how many (see Tween::Kill).
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);

private:
    template <class T> struct IsStdFunction : std::false_type {};
    template <class R, class... A> struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
    static TweenCore* Create(TweenKind kind, float duration);
    static Tween TransformTween(TweenKind kind, Transform& target, float duration);
};

}  // namespace Vorland::Engine
