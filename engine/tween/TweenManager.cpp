// The tween manager: the runner array, the fast float step, and the slow path for everything else.
#include "engine/tween/TweenManager.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "engine/app/Runtime.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

TweenCore::~TweenCore() {
    for (auto& it : items)
        if (it.tween) {
            it.tween->parent = nullptr;
            it.tween->Release();
        }
}

namespace {
bool IsTransformKind(TweenKind k) { return k != TweenKind::Float && k != TweenKind::Sequence; }

bool TargetDead(const TweenCore& c) {
    if (c.hasTarget && !c.target) return true;
    return IsTransformKind(c.kind) && !c.transform;
}

Vector3 Snap(Vector3 v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// Marks every still-running tween inside a sequence as ended with it.
void EndChildren(TweenCore& seq, TweenState state) {
    for (auto& it : seq.items)
        if (it.tween && it.tween->Active()) {
            it.tween->state = state;
            EndChildren(*it.tween, state);
        }
}

void Orphan(TweenCore& c) {
    c.manager = nullptr;
    if (c.Active()) c.state = TweenState::Killed;
    for (auto& it : c.items)
        if (it.tween) Orphan(*it.tween);
}
}  // namespace

TweenManager::TweenManager() {
    stageId_ = Runtime::Current().AddStage(FrameStage::Tween, [this] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

TweenManager::~TweenManager() {
    if (Runtime* rt = Runtime::TryCurrent()) rt->RemoveStage(stageId_);
    auto runners = std::move(runners_);
    auto incoming = std::move(incoming_);
    runners_.clear();
    incoming_.clear();
    runners.insert(runners.end(), incoming.begin(), incoming.end());
    for (auto& r : runners) Orphan(*r.core);
    for (auto& r : runners) r.core->Release();
}

TweenManager& TweenManager::Current() { return Runtime::Current().Service<TweenManager>(); }

TweenCore* TweenManager::Create(TweenKind kind) {
    auto* c = new TweenCore(this, kind);
    c->Retain();  // the runner's count
    Runner r{};
    r.flags = Slow;
    r.core = c;
    if (walking_) {
        c->runner = -2 - static_cast<int32_t>(incoming_.size());
        incoming_.push_back(r);
    } else {
        c->runner = static_cast<int32_t>(runners_.size());
        runners_.push_back(r);
    }
    return c;
}

TweenManager::Runner* TweenManager::RunnerOf(const TweenCore& c) {
    if (c.runner >= 0) return &runners_[static_cast<size_t>(c.runner)];
    if (c.runner <= -2) return &incoming_[static_cast<size_t>(-2 - c.runner)];
    return nullptr;
}

void TweenManager::Admit() {
    for (auto& r : incoming_) {
        r.core->runner = static_cast<int32_t>(runners_.size());
        runners_.push_back(r);
    }
    incoming_.clear();
}

void TweenManager::Update(float dt, float udt) {
    struct Guard {
        TweenManager* m;
        ~Guard() {
            m->walking_ = false;
            m->Admit();
            if (--m->updating_ == 0 && m->dead_ > 0) m->Compact();
        }
    } guard{this};
    ++updating_;
    walking_ = true;
    Runner* const runners = runners_.data();  // stays put while walking: new tweens go to incoming_
    const size_t n = runners_.size();
    // First pass, which calls nothing: advance every clock and compute the values of running float
    // tweens; mark the rest for the slow path.
    for (size_t i = 0; i < n; ++i) {
        Runner& r = runners[i];
        const uint8_t f = r.flags;
        if (f & (Paused | Dead)) continue;
        r.elapsed += (f & RealTime) ? udt : dt;
        if ((f & ~RealTime) == Started) {
            const float p = r.elapsed * r.invDuration;
            if (p < 1.0f) {
                // The two default eases (the library's and the framework's) get a branch ahead of
                // the jump table.
                const auto ease = static_cast<Ease>(r.ease);
                const float e = ease == Ease::OutQuad ? p * (2.0f - p) : ease == Ease::Linear ? p : Evaluate(ease, p);
                r.slot.pending = r.from + r.delta * e;
                r.slot.due = true;
                continue;
            }
        }
        r.flags = f | Due;
        r.slot.stop = true;
    }
    // Second pass, in creation order: runs of float tweens sharing a setter type are written by one
    // batch call each; the others take the slow path. Callbacks may kill or pause tweens (flags only)
    // and create new ones (queued), so the walk stays valid.
    size_t i = 0;
    while (i < n) {
        Runner& r = runners[i];
        if (r.flags & Due) {
            r.flags &= static_cast<uint8_t>(~Due);
            r.slot.stop = false;
            if (!(r.flags & Dead)) StepSlow(i);
            ++i;
        } else if (r.slot.batch && !(r.flags & Dead)) {
            i += r.slot.batch(&r.slot, sizeof(Runner), n - i);
        } else {
            ++i;
        }
    }
}

void TweenManager::StepSlow(size_t index) {
    TweenCore* c = runners_[index].core;
    CoreKeep keep(c);
    if (TargetDead(*c)) {
        Finish(*c, TweenState::Killed, false);
        return;
    }
    if (!c->started) {
        Runner& r = runners_[index];
        if (r.elapsed < c->delay) return;
        r.elapsed -= c->delay;
        Start(*c);  // may run user code (a getter)
        if (!c->Active() || c->runner < 0) return;
    }
    const float elapsed = runners_[index].elapsed;
    const float d = c->activeDuration;
    if (elapsed >= d) {
        if (!WriteAt(*c, 1.0f, true, true) || !c->Active()) return;
        Finish(*c, TweenState::Completed, true);
    } else {
        WriteAt(*c, c->EaseAt(elapsed / d), false, true);
    }
}

void TweenManager::Start(TweenCore& c) {
    c.started = true;
    StartValues(c);
    if (c.kind == TweenKind::Sequence) {
        c.activeDuration = Layout(c);
    } else if (c.speedBased && !c.parent) {
        float distance = 0;
        switch (c.kind) {
            case TweenKind::Float: distance = std::fabs(c.fTo - c.fFrom); break;
            case TweenKind::Rotation:
            case TweenKind::LocalRotation: distance = Quaternion::Angle(c.qFrom, c.qTo); break;
            default: distance = Vector3::Distance(c.vFrom, c.vTo); break;
        }
        // A speed of 0 cannot move anything: such a tween ends at once.
        c.activeDuration = c.duration > 0 ? distance / c.duration : 0.0f;
    } else {
        c.activeDuration = c.duration;
    }
    if (Runner* r = RunnerOf(c)) {
        r->flags |= Started;
        RefreshRunner(*r, c);
    }
}

void TweenManager::RefreshRunner(Runner& r, const TweenCore& c) {
    uint8_t keep = r.flags & (Started | Paused | Dead | Due);
    if (c.realTime) keep |= RealTime;
    if (c.kind != TweenKind::Float || c.curve || c.hasTarget || !(r.flags & Started)) keep |= Slow;
    r.flags = keep;
    r.ease = static_cast<uint8_t>(c.ease);
    r.from = c.fFrom;
    r.delta = c.fTo - c.fFrom;
    r.invDuration = c.activeDuration > 0 ? 1.0f / c.activeDuration : 0.0f;
    r.slot.batch = c.setter.batch;
    std::memcpy(r.slot.buf, c.setter.buf, sizeof r.slot.buf);
}

void TweenManager::Sync(TweenCore& c) {
    if (Runner* r = RunnerOf(c)) RefreshRunner(*r, c);
}

void TweenManager::StartValues(TweenCore& c) {
    switch (c.kind) {
        case TweenKind::Float:
            if (c.getter) c.fFrom = c.getter();
            break;
        case TweenKind::Position: c.vFrom = c.transform->position(); break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump: c.vFrom = c.transform->localPosition(); break;
        case TweenKind::Rotation: c.qFrom = c.transform->rotation(); break;
        case TweenKind::LocalRotation: c.qFrom = c.transform->localRotation(); break;
        case TweenKind::LocalScale: c.vFrom = c.transform->localScale(); break;
        case TweenKind::Sequence: break;
    }
}

bool TweenManager::WriteAt(TweenCore& c, float e, bool atEnd, bool runCallbacks) {
    if (TargetDead(c)) return true;
    switch (c.kind) {
        case TweenKind::Float: c.setter(atEnd ? c.fTo : c.fFrom + (c.fTo - c.fFrom) * e); break;
        case TweenKind::Position:
        case TweenKind::LocalPosition: {
            Vector3 v = atEnd ? c.vTo : Vector3::LerpUnclamped(c.vFrom, c.vTo, e);
            if (c.snapping) v = Snap(v);
            if (c.kind == TweenKind::Position) c.transform->setPosition(v);
            else c.transform->setLocalPosition(v);
            break;
        }
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            Quaternion q = atEnd ? c.qTo : Quaternion::SlerpUnclamped(c.qFrom, c.qTo, e);
            if (c.kind == TweenKind::Rotation) c.transform->setRotation(q);
            else c.transform->setLocalRotation(q);
            break;
        }
        case TweenKind::LocalScale: c.transform->setLocalScale(atEnd ? c.vTo : Vector3::LerpUnclamped(c.vFrom, c.vTo, e)); break;
        case TweenKind::LocalJump: {
            Vector3 v = atEnd ? c.vTo : Vector3::LerpUnclamped(c.vFrom, c.vTo, e);
            if (!atEnd) {
                // Each jump is a parabola over its share of the eased progress, peaking at jumpPower.
                float f = e * static_cast<float>(c.jumps);
                float frac = f - std::floor(f);
                v.y += c.jumpPower * 4.0f * frac * (1.0f - frac);
            }
            if (c.snapping) v = Snap(v);
            c.transform->setLocalPosition(v);
            break;
        }
        case TweenKind::Sequence: {
            float d = c.activeDuration;
            float t = atEnd ? d : std::clamp(e * d, 0.0f, d);
            return SequenceGoTo(c, t, runCallbacks);
        }
    }
    return true;
}

bool TweenManager::SequenceGoTo(TweenCore& seq, float t, bool runCallbacks) {
    CoreKeep keep(&seq);
    for (size_t i = 0; i < seq.items.size(); ++i) {
        SequenceItem& it = seq.items[i];
        if (it.placement == SequenceItem::Placement::Interval) continue;
        if (!it.tween) {
            if (it.fired || t < it.start) continue;
            it.fired = true;
            if (runCallbacks && it.callback) {
                auto cb = it.callback;
                cb();
                if (!seq.Active()) return false;
            }
            continue;
        }
        TweenCore& ch = *it.tween;
        if (!ch.Active()) continue;
        float local = t - it.start - ch.delay;
        if (!ch.started) {
            if (local < 0) continue;
            if (TargetDead(ch)) {
                ch.state = TweenState::Killed;
                continue;
            }
            ch.started = true;
            StartValues(ch);
            ch.activeDuration = ch.kind == TweenKind::Sequence ? Layout(ch) : ch.duration;
        }
        if (TargetDead(ch)) {
            ch.state = TweenState::Killed;
            EndChildren(ch, TweenState::Killed);
            continue;
        }
        const float d = ch.activeDuration;
        const bool end = local >= d;
        if (!WriteAt(ch, end ? 1.0f : ch.EaseAt(std::max(0.0f, local) / d), end, runCallbacks) || !seq.Active()) return false;
        if (end) {
            ch.state = TweenState::Completed;
            if (runCallbacks && !ch.onComplete.empty()) {
                RunCallbacks(ch.onComplete);
                if (!seq.Active()) return false;
            }
        }
    }
    return true;
}

float TweenManager::Layout(TweenCore& seq) {
    float end = 0, last = 0;
    for (auto& it : seq.items) {
        using P = SequenceItem::Placement;
        if (it.placement == P::Interval) {
            end += it.at;
            continue;
        }
        float start = 0;
        switch (it.placement) {
            case P::Append:
            case P::Callback: start = end; break;
            case P::Join: start = last; break;
            case P::Insert: start = it.at; break;
            case P::Interval: break;
        }
        float span = 0;
        if (it.tween) {
            TweenCore& ch = *it.tween;
            float d = ch.kind == TweenKind::Sequence ? Layout(ch) : ch.duration;
            ch.activeDuration = d;
            span = ch.delay + d;
        }
        it.start = start;
        last = start;
        end = std::max(end, start + span);
    }
    return end;
}

void TweenManager::RunCallbacks(std::vector<std::function<void()>> callbacks) {
    for (auto& cb : callbacks)
        if (cb) cb();
}

void TweenManager::Finish(TweenCore& c, TweenState state, bool runCallbacks) {
    CoreKeep keep(&c);
    c.state = state;
    EndChildren(c, state);
    Unrun(c);
    if (runCallbacks && state == TweenState::Completed && !c.onComplete.empty()) {
        ++updating_;  // the runner array stays put while callbacks run
        struct Guard {
            TweenManager* m;
            ~Guard() {
                if (--m->updating_ == 0 && m->dead_ > 0) m->Compact();
            }
        } guard{this};
        RunCallbacks(c.onComplete);
    } else if (updating_ == 0 && dead_ > 0) {
        Compact();
    }
}

void TweenManager::Unrun(TweenCore& c) {
    Runner* r = RunnerOf(c);
    if (!r) return;
    r->flags |= Dead;
    r->slot.due = false;
    c.runner = -1;
    ++dead_;
}

void TweenManager::Compact() {
    Admit();
    std::vector<TweenCore*> released;
    size_t w = 0;
    for (size_t i = 0; i < runners_.size(); ++i) {
        if (runners_[i].flags & Dead) {
            released.push_back(runners_[i].core);
            continue;
        }
        if (w != i) runners_[w] = runners_[i];
        runners_[w].core->runner = static_cast<int32_t>(w);
        ++w;
    }
    runners_.resize(w);
    dead_ = 0;
    for (TweenCore* c : released) c->Release();
}

void TweenManager::Kill(TweenCore& c, bool complete) {
    if (!c.Active() || c.parent) return;
    CoreKeep keep(&c);
    if (!complete || TargetDead(c)) {
        Finish(c, TweenState::Killed, false);
        return;
    }
    if (!c.started) Start(c);
    if (!c.Active()) return;
    WriteAt(c, 1.0f, true, false);
    if (!c.Active()) return;
    Finish(c, TweenState::Completed, true);
}

void TweenManager::SetPaused(TweenCore& c, bool paused) {
    if (!c.Active() || c.parent) return;
    c.state = paused ? TweenState::Paused : TweenState::Playing;
    if (Runner* r = RunnerOf(c)) {
        r->flags = paused ? (r->flags | Paused) : (r->flags & ~Paused);
        if (paused) r->slot.due = false;  // a value computed earlier in this step is not written
    }
}

void TweenManager::Adopt(TweenCore& seq, TweenCore& child) {
    child.parent = &seq;
    Unrun(child);
    if (updating_ == 0 && dead_ > 0) Compact();
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    const Ref<Object> wanted(const_cast<Object*>(target));
    std::vector<TweenCore*> hits;
    for (auto* list : {&runners_, &incoming_})
        for (auto& r : *list)
            if (!(r.flags & Dead) && r.core->Active() && r.core->hasTarget && r.core->target == wanted) hits.push_back(r.core);
    for (TweenCore* c : hits) c->Retain();
    int killed = 0;
    try {
        for (TweenCore* c : hits)
            if (c->Active()) {
                Kill(*c, complete);
                ++killed;
            }
    } catch (...) {
        for (TweenCore* c : hits) c->Release();
        throw;
    }
    for (TweenCore* c : hits) c->Release();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    std::vector<TweenCore*> all;
    for (auto* list : {&runners_, &incoming_})
        for (auto& r : *list)
            if (!(r.flags & Dead) && r.core->Active()) {
                r.core->Retain();
                all.push_back(r.core);
            }
    int killed = 0;
    try {
        for (TweenCore* c : all)
            if (c->Active()) {
                Kill(*c, complete);
                ++killed;
            }
    } catch (...) {
        for (TweenCore* c : all) c->Release();
        throw;
    }
    for (TweenCore* c : all) c->Release();
    return killed;
}

}  // namespace Vorland::Engine
