// RoutineScheduler: the running routines of one runtime, resumed in the frame loop's routine step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/routines/Routine.hpp"

namespace Vorland::Engine {

class Behaviour;
struct TimeState;

// Handed the clock of its run at construction; it reads no global.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const TimeState& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    // Runs the routine's first step now. Throws InvalidOperationException when the host is not
    // active and enabled (a routine cannot start on an inactive host).
    RoutineHandle Start(Behaviour& host, Routine routine);
    void Stop(RoutineHandle h);
    void StopAll(const Behaviour& host);
    bool IsRunning(RoutineHandle h) const;
    // The frame loop's routine step: each routine whose wait has ended resumes once.
    void ResumeDue();
    size_t runningCount() const;

private:
    struct Record {
        uint64_t id;
        Ref<Behaviour> host;
        const Behaviour* hostRaw;
        Routine::Handle top;
        RoutineState state;  // the record stays where it is allocated, so the routine's frames may point at this
        bool running = false;   // inside a resume right now
        bool stopped = false;
    };
    void Step(Record& r);
    bool Due(const Record& r) const;
    // Folds the record's next chance of being due into the pass's earliest wake times.
    void NoteWake(const Record& r, double& wakeGame, double& wakeReal, bool& poll) const;
    void Release(Record& r);
    void Compact();

    const TimeState& clock_;
    std::vector<std::unique_ptr<Record>> records_;
    uint64_t lastId_ = 0;
    int depth_ = 0;
    bool released_ = false;  // a record was released since the last compaction: only then is the list swept
    // When the routine step may skip the list: no routine can be due before the earliest end of a
    // timed wait, unless one waits for the next frame or a condition, or one was started or
    // resumed outside the last full pass (then `rescan_`).
    bool rescan_ = false;
    double wakeGame_ = 0, wakeReal_ = 0;
};

}  // namespace Vorland::Engine
