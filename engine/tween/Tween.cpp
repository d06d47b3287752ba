// Tween and Sequence handles: counted references to a core, forwarding to its manager.
#include "engine/tween/Tween.hpp"
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/tween/TweenManager.hpp"

namespace Vorland::Engine {

namespace {
// The manager of a tween that can still change.
TweenManager* Live(TweenCore* c) { return c && c->Active() && c->manager ? c->manager : nullptr; }

// Callers run this before they look at the handle, so a bad time throws even when the tween is
// empty or has ended.
void CheckSeconds(float s, const char* param) {
    if (!std::isfinite(s) || s < 0)
        throw ArgumentOutOfRangeException(param, std::to_string(s), "A tween time must be a finite number of seconds, 0 or more.");
}

// Begins with c itself, then climbs. A nested sequence therefore counts as started once any
// sequence around it has started, even if its own turn has not come.
bool AncestorStarted(const TweenCore* c) {
    for (; c; c = c->parent)
        if (c->started) return true;
    return false;
}
}  // namespace

// Adds a reference of its own, which the destructor gives back.
Tween::Tween(TweenCore* core) : core_(core) {
    if (core_) core_->Retain();
}
Tween::Tween(const Tween& o) : core_(o.core_) {
    if (core_) core_->Retain();
}
// Takes over the reference without touching the count; the source becomes an empty handle.
Tween::Tween(Tween&& o) noexcept : core_(o.core_) { o.core_ = nullptr; }
// Taking the argument by value serves both copy and move and makes self-assignment harmless. The
// old core is released when o is destroyed.
Tween& Tween::operator=(Tween o) noexcept {
    std::swap(core_, o.core_);
    return *this;
}
Tween::~Tween() {
    if (core_) core_->Release();
}

TweenState Tween::state() const { return core_ ? core_->state : TweenState::None; }
bool Tween::IsActive() const { return core_ && core_->Active(); }
bool Tween::IsNested() const { return core_ && core_->parent; }
float Tween::Duration() const {
    if (!core_) return 0;
    // Before the start the length is worked out from the current items on each call, so it follows
    // later additions.
    if (core_->kind == TweenKind::Sequence) return core_->started ? core_->activeDuration : TweenManager::Layout(*core_);
    // A nested tween reports its set duration even while running, since speed-based timing does
    // not apply inside a sequence.
    return core_->started && !core_->parent ? core_->activeDuration : core_->duration;
}
float Tween::Delay() const { return core_ ? core_->delay : 0; }
bool Tween::IsSpeedBased() const { return core_ && core_->speedBased; }
Ease Tween::GetEase() const { return core_ ? core_->ease : Ease::Linear; }

Tween& Tween::SetDelay(float seconds) {
    CheckSeconds(seconds, "seconds");
    // After the start this is silently ignored, unlike a bad value, which throws.
    if (Live(core_) && !core_->started) core_->delay = seconds;
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* m = Live(core_)) {
        core_->ease = ease;
        // Drops an earlier curve so that the named ease takes effect.
        core_->curve.reset();
        m->Sync(*core_);
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto* m = Live(core_)) {
        if (curve.empty()) {
            core_->ease = Ease::Linear;
            core_->curve.reset();
        } else {
            // The ease field is left alone, so GetEase still returns the earlier named ease while
            // a curve is set.
            core_->curve = std::make_unique<AnimationCurve>(curve);
        }
        m->Sync(*core_);
    }
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    if (Live(core_) && !core_->started) core_->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
    if (auto* m = Live(core_)) {
        core_->realTime = realTime;
        m->Sync(*core_);
    }
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto* m = Live(core_)) {
        core_->target = Ref<Object>(target);
        // Kept apart from the reference so that a tween whose target is gone can be told from one
        // that never had a target.
        core_->hasTarget = target != nullptr;
        m->Sync(*core_);
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // An empty function is skipped, because calling one would throw.
    if (Live(core_) && callback) core_->onComplete.push_back(std::move(callback));
    return *this;
}

Tween& Tween::Play() {
    if (auto* m = Live(core_)) m->SetPaused(*core_, false);
    return *this;
}

Tween& Tween::Pause() {
    if (auto* m = Live(core_)) m->SetPaused(*core_, true);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto* m = Live(core_)) m->Kill(*core_, complete);
}

TweenCompletion Tween::WaitForCompletion() const { return TweenCompletion(*this); }

void TweenCompletion::await_suspend(Routine::Handle h) noexcept {
    RoutineState* s = h.promise().state;
    s->resumePoint = h;
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    // The condition captures its own Tween copy, which keeps the core alive while the routine
    // waits. It turns true on completion and on a kill alike.
    w.ready = [t = tween] { return !t.IsActive(); };
    s->wait = std::move(w);
}

namespace {
// Filling a sequence reports misuse by throwing, whereas the Tween settings quietly do nothing on
// an ended or empty handle.
TweenManager& Fillable(TweenCore* seq) {
    if (!seq) throw InvalidOperationException("The sequence handle is empty.");
    if (!seq->Active() || !seq->manager) throw InvalidOperationException("A sequence that has ended cannot be changed.");
    if (AncestorStarted(seq)) throw InvalidOperationException("A sequence can be changed only before it starts.");
    return *seq->manager;
}

// All checks come before the first change, so a refused tween leaves both it and the sequence as
// they were.
void AddTween(TweenCore* seq, const Tween& tween, SequenceItem::Placement placement, float at) {
    TweenManager& m = Fillable(seq);
    TweenCore* c = tween.core();
    if (!c) throw ArgumentException("A sequence was given an empty tween handle.");
    if (c->parent) throw InvalidOperationException("The tween is already in a sequence.");
    if (!c->Active() || c->started) throw InvalidOperationException("Only a tween that has not started can be added to a sequence.");
    if (c->manager != &m) throw InvalidOperationException("The tween belongs to another run.");
    // Climbs from seq through its parents. If B is already in A, adding A to B passes the earlier
    // checks, as A has no parent, and is caught here.
    for (const TweenCore* a = seq; a; a = a->parent)
        if (a == c) throw InvalidOperationException("A sequence cannot contain itself.");
    // A nested tween is run through its sequence, so a pause set on it beforehand is cleared.
    if (c->state == TweenState::Paused) c->state = TweenState::Playing;
    // This reference belongs to the item, so the tween lives on when the caller's handle goes
    // away.
    c->Retain();
    SequenceItem item;
    item.placement = placement;
    item.at = at;
    item.tween = c;
    seq->items.push_back(std::move(item));
    m.Adopt(*seq, *c);
}
}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    // The 0 is a filler; only Insert passes a position of its own.
    AddTween(core(), tween, SequenceItem::Placement::Append, 0);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    AddTween(core(), tween, SequenceItem::Placement::Join, 0);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    CheckSeconds(atSeconds, "atSeconds");
    AddTween(core(), tween, SequenceItem::Placement::Insert, atSeconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Called only for its checks. It must come before core() is dereferenced, since it is what
    // rejects an empty handle.
    Fillable(core());
    SequenceItem item;
    item.placement = SequenceItem::Placement::Callback;
    item.callback = std::move(callback);
    core()->items.push_back(std::move(item));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    CheckSeconds(seconds, "seconds");
    Fillable(core());
    SequenceItem item;
    item.placement = SequenceItem::Placement::Interval;
    // For an interval this field holds a length, not a position as with Insert.
    item.at = seconds;
    core()->items.push_back(std::move(item));
    return *this;
}

}  // namespace Vorland::Engine
