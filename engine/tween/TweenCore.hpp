// TweenCore: the record of one tween (settings, values, callbacks, sequence timeline), shared by its
// handles, its sequence and the manager through a plain reference count (main thread only).
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/AnimationCurve.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/tween/FloatSetter.hpp"
#include "engine/tween/Tween.hpp"

namespace Vorland::Engine {

class TweenManager;

enum class TweenKind : uint8_t { Float, Position, LocalPosition, Rotation, LocalRotation, LocalScale, LocalJump, Sequence };

struct SequenceItem {
    enum class Placement : uint8_t { Append, Join, Insert, Callback, Interval } placement = Placement::Append;
    float at = 0;                     // Insert: the position; Interval: the length
    TweenCore* tween = nullptr;       // counted; null for callbacks and intervals
    std::function<void()> callback;
    float start = 0;                  // laid out when the sequence starts
    bool fired = false;               // callbacks: already run
};

struct TweenCore {
    TweenCore(TweenManager* m, TweenKind k) : manager(m), kind(k) {}
    ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    bool Active() const { return state == TweenState::Playing || state == TweenState::Paused; }
    bool TargetDead() const { return hasTarget && !target; }
    // The eased fraction for progress p in [0, 1].
    float EaseAt(float p) const { return curve ? curve->Evaluate(p) : Evaluate(ease, p); }

    uint32_t refs = 0;
    TweenManager* manager;     // null once the manager is gone
    TweenKind kind;
    TweenState state = TweenState::Playing;
    bool started = false;      // start values read
    bool speedBased = false;
    bool realTime = false;
    bool snapping = false;
    bool hasTarget = false;
    TweenCore* parent = nullptr;  // the sequence holding it (not counted)
    int32_t runner = -1;          // index of its runner while it runs at the top level
    Ease ease = Ease::Linear;
    std::unique_ptr<AnimationCurve> curve;
    float delay = 0;
    float duration = 0;           // as given; seconds, or units per second when speed-based
    float activeDuration = 0;     // seconds, resolved at start
    Ref<Object> target;
    std::vector<std::function<void()>> onComplete;

    // Float tweens.
    std::function<float()> getter;
    FloatSetter setter;
    FloatSetterStorage setterStorage{nullptr, [](void*) {}};
    float fFrom = 0, fTo = 0;
    // Transform tweens.
    Ref<Transform> transform;
    Vector3 vFrom, vTo;
    Quaternion qFrom, qTo;
    float jumpPower = 0;
    int32_t jumps = 1;
    // Sequences.
    std::vector<SequenceItem> items;
    float lastStart = 0;          // layout: start of the item placed last
};

// A counted reference to a core, for keeping one alive across callbacks.
class CoreKeep {
public:
    explicit CoreKeep(TweenCore* c) : c_(c) { if (c_) c_->Retain(); }
    ~CoreKeep() { if (c_) c_->Release(); }
    CoreKeep(const CoreKeep&) = delete;
    CoreKeep& operator=(const CoreKeep&) = delete;

private:
    TweenCore* c_;
};

}  // namespace Vorland::Engine
