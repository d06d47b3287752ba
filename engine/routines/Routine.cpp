// Routine awaiters: nested routines by symmetric transfer, and the waits recorded on the shared state.
#include "engine/routines/Routine.hpp"
#include "engine/routines/AsyncOperation.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    h_.promise().state = parent.promise().state;
    h_.promise().continuation = parent;
    return h_;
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
