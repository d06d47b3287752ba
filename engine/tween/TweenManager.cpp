// The tween manager: the runner arrays, the fast float step, and the slow path for everything else.
#include "engine/tween/TweenManager.hpp"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include "engine/core/Exceptions.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

// Each frame moves tweens in two passes over the runner arrays, and sends starts, ends and
// anything but a plain float tween through its core. A tween gets its runner in Create, its start
// values in Start and its end in Finish, which marks the runner Dead. A dead runner keeps its slot
// and its count until Compact, which waits for updating_ to be 0 because steps further up the
// stack still hold indexes. The fast pass reads copies in the runner, so a changed core has no
// effect there until Sync. Children of a sequence have no runner; SequenceGoTo drives them.
TweenCore::~TweenCore() {
    for (auto& it : items)
        if (it.tween) {
            // A handle may keep the child alive after this, so its pointer to the dying sequence
            // has to go before the count does.
            it.tween->parent = nullptr;
            it.tween->Release();
        }
}

namespace {
bool IsTransformKind(TweenKind k) { return k != TweenKind::Float && k != TweenKind::Sequence; }

// Transform kinds also need a live transform, because StartValues and WriteAt dereference it
// without a check of their own.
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

// Handles can outlive the manager, so each core loses its pointer to it. Children are reached
// through items because they are in no runner array. No callbacks run.
void Orphan(TweenCore& c) {
    c.manager = nullptr;
    if (c.Active()) c.state = TweenState::Killed;
    for (auto& it : c.items)
        if (it.tween) Orphan(*it.tween);
}
}  // namespace

TweenManager::TweenManager(StageHost& stages) : stages_(stages) {
    stageId_ = stages_.AddStage(FrameStage::Tween, [this] { Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
}

TweenManager::~TweenManager() {
    stages_.RemoveStage(stageId_);
    // Dead runners not yet compacted are taken too, since they still hold a count that has to be
    // given back.
    std::vector<TweenCore*> cores = std::move(runners_.core);
    cores.insert(cores.end(), incoming_.core.begin(), incoming_.core.end());
    runners_.Resize(0);
    incoming_.Resize(0);
    for (TweenCore* c : cores) Orphan(*c);
    for (TweenCore* c : cores) c->Release();
}

TweenManager& TweenManager::Current() { return LifecycleHost::Current().services().Get<TweenManager>(); }

void TweenManager::Runners::Reserve(size_t n) {
    Each([n](auto& v) { v.reserve(n); });
}

// Tests every array because their capacities may differ. Growth starts at 16 and then doubles, so
// 16 full entries reserve 32. A failed reserve leaves all the sizes equal.
void TweenManager::Runners::MakeRoom() {
    bool full = false;
    Each([&full](auto& v) { full = full || v.size() == v.capacity(); });
    if (full) Reserve(std::max<size_t>(16, size() * 2));
}

void TweenManager::Runners::Push(TweenCore* c) {
    MakeRoom();
    // Every array has room now, so none of these throws.
    Each([](auto& v) { v.emplace_back(); });
    // The runner has no setter or start value yet, so it stays off the fast path until Start
    // refreshes it.
    flags.back() = Slow;
    core.back() = c;
}

void TweenManager::Runners::Append(const Runners& src, size_t k) {
    MakeRoom();
    Each(src, [k](auto& to, const auto& from) { to.push_back(from[k]); });
}

void TweenManager::Runners::MoveEntry(size_t to, size_t from) {
    Each([to, from](auto& v) { v[to] = v[from]; });
}

void TweenManager::Runners::Resize(size_t n) {
    Each([n](auto& v) { v.resize(n); });
}

TweenCore* TweenManager::Create(TweenKind kind) {
    Runners& list = walking_ ? incoming_ : runners_;
    list.MakeRoom();  // before the core exists, so a failed allocation leaks nothing
    auto* c = new TweenCore(this, kind);
    c->Retain();  // the runner's count
    const auto at = static_cast<int32_t>(list.size());
    // Places in incoming_ are stored as -2 - at, so 0 becomes -2 and 3 becomes -5, which leaves -1
    // to mean no runner. RunnerOf reverses this.
    c->runner = walking_ ? -2 - at : at;
    list.Push(c);
    return c;
}

TweenManager::RunnerRef TweenManager::RunnerOf(const TweenCore& c) {
    if (c.runner >= 0) return {&runners_, static_cast<size_t>(c.runner)};
    if (c.runner <= -2) return {&incoming_, static_cast<size_t>(-2 - c.runner)};
    return {};
}

void TweenManager::Admit() {
    const size_t n = incoming_.size();
    if (n == 0) return;
    for (size_t k = 0; k < n; ++k) {
        incoming_.core[k]->runner = static_cast<int32_t>(runners_.size());
        runners_.Append(incoming_, k);
    }
    incoming_.Resize(0);
}

namespace {
// The eased fraction on the fast path: the two default eases (the library's and the framework's) get
// a branch ahead of the jump table.
[[gnu::always_inline]] inline float FastEase(uint8_t ease, float p) {
    const auto e = static_cast<Ease>(ease);
    return e == Ease::OutQuad ? p * (2.0f - p) : e == Ease::Linear ? p : Evaluate(e, p);
}

// Four lanes of floats (GCC/Clang vector extension), loaded and stored unaligned through memcpy.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));
[[gnu::always_inline]] inline F4 Load4(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
[[gnu::always_inline]] inline void Store4(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }
// Multiplying by a byte value repeats it in all four bytes: 3 gives 0x03030303, whatever the byte
// order.
constexpr uint32_t kAllBytes = 0x01010101u;
constexpr uint32_t kAllWrite = kAllBytes * kSlotWrite;
}  // namespace

void TweenManager::Update(float dt, float udt) {
    // Runs on a throwing callback as well, so queued tweens still join and later ones are not left
    // waiting. With a step or Finish still on the stack, compaction is left to the outermost one.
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
    // The arrays stay put while walking: new tweens go to incoming_.
    const size_t n = runners_.size();
    // These pointers hold for the whole step because growth happens in incoming_. A tween queued
    // there gets its first clock advance in the next step.
    float* const elapsed = runners_.elapsed.data();
    const float* const invDuration = runners_.invDuration.data();
    const float* const from = runners_.from.data();
    const float* const delta = runners_.delta.data();
    float* const value = runners_.value.data();
    const uint8_t* const flags = runners_.flags.data();
    const uint8_t* const ease = runners_.ease.data();
    uint8_t* const mark = runners_.mark.data();
    // First pass, which calls nothing: advance every clock and compute the values of running float
    // tweens; mark the rest for the slow path.
    const auto computeOne = [&](size_t i) {
        const uint8_t f = flags[i];
        if (f & (Paused | Dead)) {
            mark[i] = kSlotIdle;
            return;
        }
        elapsed[i] += (f & RealTime) ? udt : dt;
        // With RealTime masked off, Started must be the one bit left, so a Slow or unstarted
        // runner falls through to the stop mark.
        if ((f & ~RealTime) == Started) {
            const float p = elapsed[i] * invDuration[i];
            if (p < 1.0f) {
                // With duration 2, elapsed 1.5, from 10 and delta 20, p is 0.75, OutQuad gives
                // 0.9375 and the value is 28.75.
                value[i] = from[i] + delta[i] * FastEase(ease[i], p);
                mark[i] = kSlotWrite;
                return;
            }
        }
        mark[i] = kSlotStop;
    };
    size_t i = 0;
    // Four at a time where four neighbours are plain running float tweens on one clock with the same
    // default ease; the same arithmetic as computeOne(), so the values match to the bit.
    constexpr uint32_t kOutQuad = kAllBytes * static_cast<uint8_t>(Ease::OutQuad);
    constexpr uint32_t kLinear = kAllBytes * static_cast<uint8_t>(Ease::Linear);
    for (; i + 4 <= n; i += 4) {
        uint32_t f4, e4;
        std::memcpy(&f4, flags + i, sizeof f4);
        std::memcpy(&e4, ease + i, sizeof e4);
        // One compare covers four runners: a Slow, Paused or Dead bit in any of them breaks the
        // match, and so does a mix of clocks.
        const bool game = f4 == kAllBytes * Started, real = f4 == kAllBytes * (Started | RealTime);
        if (!(game || real) || (e4 != kOutQuad && e4 != kLinear)) {
            computeOne(i);
            computeOne(i + 1);
            computeOne(i + 2);
            computeOne(i + 3);
            continue;
        }
        const F4 t = Load4(elapsed + i) + (real ? udt : dt);
        Store4(elapsed + i, t);
        const F4 p = t * Load4(invDuration + i);
        const F4 e = e4 == kOutQuad ? p * (2.0f - p) : p;
        Store4(value + i, Load4(from + i) + Load4(delta + i) * e);
        // All four lanes true (-1) in the common case: read as two 64-bit halves.
        const I4 running = p < 1.0f;
        uint64_t halves[2];
        std::memcpy(halves, &running, sizeof halves);
        if ((halves[0] & halves[1]) == ~uint64_t{0}) {
            std::memcpy(mark + i, &kAllWrite, sizeof kAllWrite);
        } else {
            // A lane at or past its end has a value computed too, but the stop mark sends it to
            // StepSlow, which writes the exact end value.
            for (size_t k = 0; k < 4; ++k) mark[i + k] = running[k] ? kSlotWrite : kSlotStop;
        }
    }
    // Takes the last 0 to 3 runners: with n = 10, the loop above covers 8 and this one covers 2.
    for (; i < n; ++i) computeOne(i);
    // Second pass, in creation order: runs of float tweens sharing a setter type are written by one
    // batch call each; the others take the slow path. Callbacks may kill or pause tweens (flags and
    // marks only) and create new ones (queued), so the walk stays valid.
    const FloatLanes lanes{runners_.setter.data(), value, mark};
    i = 0;
    while (i < n) {
        if (mark[i] == kSlotStop) {
            mark[i] = kSlotIdle;
            // A callback earlier in this pass may have killed the tween; Unrun clears write marks
            // but leaves stop marks, so the flag decides.
            if (!(flags[i] & Dead)) StepSlow(i);
            ++i;
        } else if (lanes.slots[i].batch && !(flags[i] & Dead)) {
            // The batch returns how many entries it has dealt with. It must be at least 1, or the
            // walk would stay at this index.
            i += lanes.slots[i].batch(lanes, i, n);
        } else {
            ++i;
        }
    }
}

void TweenManager::StepSlow(size_t index) {
    TweenCore* c = runners_.core[index];
    CoreKeep keep(c);
    if (TargetDead(*c)) {
        Finish(*c, TweenState::Killed, false);
        return;
    }
    if (!c->started) {
        float& elapsed = runners_.elapsed[index];
        if (elapsed < c->delay) return;
        // Time beyond the delay counts towards the motion: with delay 0.5 and elapsed 0.52, the
        // tween starts at 0.02.
        elapsed -= c->delay;
        Start(*c);  // may run user code (a getter)
        if (!c->Active() || c->runner < 0) return;
    }
    const float elapsed = runners_.elapsed[index];
    const float d = c->activeDuration;
    // A zero duration ends here on its first step, which also keeps the division below from
    // dividing by 0.
    if (elapsed >= d) {
        // If a callback has ended the sequence during the write, a further Finish would overwrite
        // its state and run its completion callbacks.
        if (!WriteAt(*c, 1.0f, true, true) || !c->Active()) return;
        Finish(*c, TweenState::Completed, true);
    } else {
        WriteAt(*c, c->EaseAt(elapsed / d), false, true);
    }
}

void TweenManager::Start(TweenCore& c) {
    // Set before the getter runs, so a completing Kill from inside it does not start the tween
    // again.
    c.started = true;
    StartValues(c);
    if (c.kind == TweenKind::Sequence) {
        c.activeDuration = Layout(c);
    } else if (c.speedBased && !c.parent) {
        // A speed-based duration is units per second: a distance of 30 at 10 lasts 3 seconds.
        // Rotations use the angle, and jumps use the straight line without the arc. Children of a
        // sequence skip this and read duration as seconds, as Layout does.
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
    if (RunnerRef r = RunnerOf(c)) {
        // Must come before the refresh, which keeps a runner Slow while this bit is missing.
        r.list->flags[r.i] |= Started;
        RefreshRunner(r, c);
    }
}

void TweenManager::RefreshRunner(RunnerRef r, const TweenCore& c) {
    Runners& l = *r.list;
    const size_t i = r.i;
    uint8_t keep = l.flags[i] & (Started | Paused | Dead);
    if (c.realTime) keep |= RealTime;
    // RealTime and Slow are worked out afresh from the core on each refresh. A tween with a target
    // stays Slow because the fast pass does not test whether the target is alive, and one with a
    // curve because only the ease's number is copied.
    if (c.kind != TweenKind::Float || c.curve || c.hasTarget || !(l.flags[i] & Started)) keep |= Slow;
    l.flags[i] = keep;
    l.ease[i] = static_cast<uint8_t>(c.ease);
    l.from[i] = c.fFrom;
    l.delta[i] = c.fTo - c.fFrom;
    l.invDuration[i] = c.activeDuration > 0 ? 1.0f / c.activeDuration : 0.0f;
    l.setter[i].batch = c.setter.batch;
    std::memcpy(l.setter[i].buf, c.setter.buf, sizeof l.setter[i].buf);
}

void TweenManager::Sync(TweenCore& c) {
    if (RunnerRef r = RunnerOf(c)) RefreshRunner(r, c);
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
    // User code run since the caller's check, such as a getter, may have destroyed the target.
    // True tells the caller to carry on, not that something was written.
    if (TargetDead(c)) return true;
    switch (c.kind) {
        case TweenKind::Float: c.setter(atEnd ? c.fTo : c.fFrom + (c.fTo - c.fFrom) * e); break;
        case TweenKind::Position:
        case TweenKind::LocalPosition: {
            // The end value is used as given, free of rounding from the lerp. Before that, the
            // fraction may leave 0 to 1, so the lerp must not clamp it.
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
                // With 2 jumps, e = 0.25 gives frac 0.5 and the full jumpPower, while e = 0.5
                // gives frac 0, back on the straight line between jumps.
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
            // Set before the call, so a completing Kill from inside the callback does not run it a
            // second time.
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
        // With start 2 and delay 0.5, a sequence time of 3 is 0.5 seconds into the child.
        float local = t - it.start - ch.delay;
        if (!ch.started) {
            // Start values are read when the child's turn comes, so it continues from where
            // earlier tweens left the target.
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
        // A zero-length child counts as ended, so d is not 0 in the division. The max covers a
        // sequence ease that moves time back before the start of a child already running.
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

// Keeps two cursors: end, the furthest point reached, and last, the start of the item placed last.
// Append 1 s, Join 2 s, Append 1 s gives starts 0, 0 and 2 and a length of 3. An interval moves
// end but not last. An insert extends end only if it reaches past it.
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
        // Callbacks move this too, so a Join after a callback starts at the callback's time.
        last = start;
        end = std::max(end, start + span);
    }
    return end;
}

// Takes a copy, so a callback that adds to or clears the tween's own list does not disturb the
// loop.
void TweenManager::RunCallbacks(std::vector<std::function<void()>> callbacks) {
    for (auto& cb : callbacks)
        if (cb) cb();
}

// State, children and runner are settled before the callbacks run, so they see a finished tween
// and a Kill from one of them returns at once. Children end without their own onComplete.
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
    RunnerRef r = RunnerOf(c);
    if (!r) return;
    r.list->flags[r.i] |= Dead;
    // Drops a value computed by the first pass but not yet written, so a killed tween does not
    // move its target again.
    if (r.list->mark[r.i] == kSlotWrite) r.list->mark[r.i] = kSlotIdle;
    c.runner = -1;
    ++dead_;
}

// Needs updating_ to be 0, since indexes change. Survivors slide down in order: with A, dead B and
// C, C moves from 2 to 1 and its core is told.
void TweenManager::Compact() {
    Admit();
    std::vector<TweenCore*> released;
    size_t w = 0;
    for (size_t i = 0; i < runners_.size(); ++i) {
        if (runners_.flags[i] & Dead) {
            released.push_back(runners_.core[i]);
            continue;
        }
        if (w != i) runners_.MoveEntry(w, i);
        runners_.core[w]->runner = static_cast<int32_t>(w);
        ++w;
    }
    runners_.Resize(w);
    dead_ = 0;
    // Left until the arrays are whole again, because deleting a core destroys its callbacks and
    // whatever they captured.
    for (TweenCore* c : released) c->Release();
}

void TweenManager::Kill(TweenCore& c, bool complete) {
    if (!c.Active() || c.parent) return;
    CoreKeep keep(&c);
    if (!complete || TargetDead(c)) {
        Finish(c, TweenState::Killed, false);
        return;
    }
    // Skips any delay left; the end write needs the start values and, for a sequence, the layout.
    if (!c.started) Start(c);
    if (!c.Active()) return;
    // With callbacks off, a sequence's callback items and its children's onComplete are skipped;
    // its own onComplete still runs in Finish.
    WriteAt(c, 1.0f, true, false);
    if (!c.Active()) return;
    Finish(c, TweenState::Completed, true);
}

void TweenManager::SetPaused(TweenCore& c, bool paused) {
    if (!c.Active() || c.parent) return;
    c.state = paused ? TweenState::Paused : TweenState::Playing;
    if (RunnerRef r = RunnerOf(c)) {
        uint8_t& f = r.list->flags[r.i];
        f = paused ? (f | Paused) : (f & ~Paused);
        // A value computed earlier in this step is not written.
        if (paused && r.list->mark[r.i] == kSlotWrite) r.list->mark[r.i] = kSlotIdle;
    }
}

// The child stays Playing but loses its runner, and with it the runner's count, at once when no
// update is running. The caller must already hold a count of its own.
void TweenManager::Adopt(TweenCore& seq, TweenCore& child) {
    child.parent = &seq;
    Unrun(child);
    if (updating_ == 0 && dead_ > 0) Compact();
}

int TweenManager::KillTarget(const Object* target, bool complete) {
    if (!target) return 0;
    const Ref<Object> wanted(const_cast<Object*>(target));
    // Collected first, because a Kill can run callbacks and compact the arrays. The extra counts
    // keep the cores valid until the end, also when a callback throws.
    std::vector<TweenCore*> hits;
    for (const Runners* list : {&runners_, &incoming_})
        for (size_t i = 0; i < list->size(); ++i) {
            TweenCore* c = list->core[i];
            if (!(list->flags[i] & Dead) && c->Active() && c->hasTarget && c->target == wanted) hits.push_back(c);
        }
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

// Works on a list taken at the start, so tweens created by completion callbacks survive. One ended
// by an earlier callback is not counted.
int TweenManager::KillAll(bool complete) {
    std::vector<TweenCore*> all;
    for (const Runners* list : {&runners_, &incoming_})
        for (size_t i = 0; i < list->size(); ++i) {
            TweenCore* c = list->core[i];
            if (!(list->flags[i] & Dead) && c->Active()) {
                c->Retain();
                all.push_back(c);
            }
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
