// RoutineScheduler: starting, stepping, stopping and releasing routine frames safely.
#include "engine/routines/RoutineScheduler.hpp"
#include <algorithm>
#include <limits>
#include "engine/core/Component.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

RoutineScheduler::~RoutineScheduler() {
    // Destroying the top frame is enough: a nested Routine being awaited is an object inside the
    // awaiting frame, and its destructor destroys its own frame.
    for (auto& r : records_)
        if (r->top) r->top.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& host, Routine routine) {
    if (!routine.valid()) throw ArgumentException("StartRoutine was given an empty routine.");
    if (!host.isActiveAndEnabled())
        throw InvalidOperationException("Routine couldn't be started because the behaviour on '" + host.name() + "' is inactive or disabled.");
    auto rec = std::make_unique<Record>();
    rec->id = ++lastId_;
    rec->host = Ref<Behaviour>(&host);
    rec->hostRaw = &host;
    // Ownership moves only after both checks have passed; if one throws, the Routine parameter
    // still destroys the frame.
    rec->top = routine.release();
    rec->state.clock = &clock_;
    // The promise keeps this address, so the record must not move. It lives on the heap, and
    // growing records_ moves only the pointers to it.
    rec->top.promise().state = &rec->state;
    rec->state.resumePoint = rec->top;
    Record& r = *rec;
    records_.push_back(std::move(rec));
    RoutineHandle h{r.id};
    // Counts the first step as this frame's resume, so a pass later in the same frame leaves the
    // routine alone.
    r.state.lastResumeFrame = clock_.frameCount;
    rescan_ = true;
    Step(r);
    return h;
}

// Resumes the innermost suspended frame, which may belong to a nested routine. The point is
// cleared first because the awaiter reached next records a new one. While running is set, Release
// only marks the record, since a frame must not be destroyed while it executes.
void RoutineScheduler::Step(Record& r) {
    r.running = true;
    ++depth_;
    auto point = r.state.resumePoint;
    r.state.resumePoint = {};
    point.resume();
    --depth_;
    r.running = false;
    if (r.top && r.top.done()) {
        // The error lives in the promise, inside the frame, so it is copied out before Release
        // destroys that frame. The rethrow reaches whoever called Start or ResumeDue.
        std::exception_ptr err = r.top.promise().error;
        Release(r);
        if (err) std::rethrow_exception(err);
        return;
    }
    // A routine that was stopped during its own step has its frame destroyed here, once it has
    // suspended.
    if (r.stopped) Release(r);
}

void RoutineScheduler::Release(Record& r) {
    r.stopped = true;
    released_ = true;
    if (r.top && !r.running) {
        auto h = r.top;
        // Cleared before the destroy, because destructors of the routine's locals may call back
        // into the scheduler and must not find this frame again. The record itself stays until
        // Compact.
        r.top = {};
        h.destroy();
    }
}

void RoutineScheduler::Stop(RoutineHandle h) {
    for (auto& r : records_)
        if (r->id == h.id && !r->stopped) {
            r->stopped = true;
            Release(*r);
        }
}

void RoutineScheduler::StopAll(const Behaviour& host) {
    for (size_t i = 0; i < records_.size(); ++i) {
        Record& r = *records_[i];
        if (r.hostRaw == &host && !r.stopped) {
            r.stopped = true;
            Release(r);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return std::any_of(records_.begin(), records_.end(), [&](const auto& r) { return r->id == h.id && !r->stopped && r->top; });
}

bool RoutineScheduler::Due(const Record& r) const {
    if (r.stopped || r.running || !r.top || !r.state.resumePoint) return false;
    const TimeState& t = clock_;
    // Keeps a routine to one resume per frame, even if its new wait is already over.
    if (r.state.lastResumeFrame == t.frameCount) return false;
    const RoutineWait& w = r.state.wait;
    switch (w.kind) {
        case RoutineWait::Kind::NextFrame: return true;
        // A 0.5 second wait begun at time 3 has until = 3.5; the small slack keeps rounding in the
        // clock from costing it another frame.
        case RoutineWait::Kind::GameSeconds: return t.time + 1e-7 >= w.until;
        case RoutineWait::Kind::RealSeconds: return t.realtime + 1e-7 >= w.until;
        case RoutineWait::Kind::Condition: return !w.ready || w.ready();
    }
    return true;
}

// Gathers the earliest end of the timed waits on each clock. Next-frame and condition waits have
// no known end, so they ask for a full pass every frame through poll.
void RoutineScheduler::NoteWake(const Record& r, double& wakeGame, double& wakeReal, bool& poll) const {
    if (r.stopped || !r.top) return;  // never due again
    if (r.running || !r.state.resumePoint) {
        poll = true;
        return;
    }
    const RoutineWait& w = r.state.wait;
    switch (w.kind) {
        case RoutineWait::Kind::GameSeconds: wakeGame = std::min(wakeGame, w.until); return;
        case RoutineWait::Kind::RealSeconds: wakeReal = std::min(wakeReal, w.until); return;
        default: poll = true; return;
    }
}

void RoutineScheduler::ResumeDue() {
    // Only timed waits, none of them over: nothing is due (the test Due makes for each of them).
    if (!rescan_ && clock_.time + 1e-7 < wakeGame_ && clock_.realtime + 1e-7 < wakeReal_) {
        if (depth_ == 0) Compact();
        return;
    }
    // Cleared before the loop, so that a Start made during a step can set it again and have its
    // routine looked at next time.
    rescan_ = false;
    double wakeGame = std::numeric_limits<double>::infinity(), wakeReal = wakeGame;
    bool poll = false;
    // Routines started during this pass are appended past n and are not visited; Start has already
    // run their first step.
    size_t n = records_.size();
    int64_t frame = clock_.frameCount;
    for (size_t i = 0; i < n && i < records_.size(); ++i) {
        Record& r = *records_[i];
        if (!r.host) {
            r.stopped = true;
            Release(r);
            continue;
        }
        if (Due(r)) {
            r.state.lastResumeFrame = frame;
            Step(r);
        }
        // Read after the step, so it sees the wait the routine has just begun. With game waits
        // ending at 5 and 8, wakeGame becomes 5, and passes before that can return early.
        NoteWake(r, wakeGame, wakeReal, poll);
    }
    wakeGame_ = wakeGame;
    wakeReal_ = wakeReal;
    // A pass inside a routine's step may change waits the outer pass has already looked at.
    if (poll || depth_ > 0) rescan_ = true;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!released_) return;
    released_ = false;
    // Erasing shifts the vector, so callers do it only at depth 0, when no step further up the
    // stack is still using its record.
    std::erase_if(records_, [](const std::unique_ptr<Record>& r) { return r->stopped && !r->running && !r->top; });
}

size_t RoutineScheduler::runningCount() const {
    return static_cast<size_t>(std::count_if(records_.begin(), records_.end(), [](const auto& r) { return !r->stopped && r->top; }));
}

// Behaviour's routine entry points live here, with the scheduler they use.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    LifecycleHost* host = LifecycleHost::TryCurrent();
    if (!host) throw InvalidOperationException(NoCurrentRunMessage);
    return host->routines().Start(*this, std::move(routine));
}
// Without a current host, stopping quietly does nothing, whereas StartRoutine throws.
void Behaviour::StopRoutine(RoutineHandle h) {
    if (LifecycleHost* host = LifecycleHost::TryCurrent()) host->routines().Stop(h);
}
void Behaviour::StopAllRoutines() {
    if (LifecycleHost* host = LifecycleHost::TryCurrent()) host->StopRoutines(*this);
}

}  // namespace Vorland::Engine
