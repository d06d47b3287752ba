// Routine awaiters: nested routines resumed by plain calls, and the waits recorded on the shared state.
//
// A nested routine's first step runs inside the awaiting routine's await_suspend. When it finishes
// there, await_suspend returns false and the awaiting routine goes on without suspending. When it
// waits instead, the awaiting routine stays suspended; the step that later finishes the nested
// routine (resumed by the scheduler) resumes the awaiting frame from the final suspend point.
#include "engine/routines/Routine.hpp"
#include "engine/routines/AsyncOperation.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

void Routine::promise_type::FinalAwaiter::await_suspend(Portable::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.startingNested || !p.continuation) return;
    // The awaiting frame may destroy this finished one as it goes on: nothing of it is touched after.
    Portable::coroutine_handle<> c = p.continuation;
    c.resume();
}

bool Routine::await_suspend(Portable::coroutine_handle<promise_type> parent) noexcept {
    promise_type& p = h_.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    p.startingNested = true;
    h_.resume();
    p.startingNested = false;
    // Finished at once: the awaiting routine continues now. Otherwise it waits for the nested one.
    return !h_.done();
}

void Routine::await_resume() {
    if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

namespace {
void Suspend(Routine::Handle h, RoutineWait w) {
    RoutineState* s = h.promise().state;
    s->resumePoint = h;
    s->wait = std::move(w);
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) noexcept { Suspend(h, {}); }

void WaitForSeconds::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::GameSeconds;
    w.until = h.promise().state->clock->time + static_cast<double>(seconds);
    Suspend(h, std::move(w));
}

void WaitForRealSeconds::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = h.promise().state->clock->realtime + static_cast<double>(seconds);
    Suspend(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.ready = condition;
    Suspend(h, std::move(w));
}

bool WaitForAsync::await_ready() const noexcept { return !operation || operation->isDone(); }

void WaitForAsync::await_suspend(Routine::Handle h) noexcept {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    auto op = operation;
    w.ready = [op] { return op->isDone(); };
    Suspend(h, std::move(w));
}

}  // namespace Vorland::Engine
