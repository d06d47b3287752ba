// RoutineScheduler: the running routines of one runtime, resumed in the frame loop's routine step.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/routines/Routine.hpp"

namespace Vorland::Engine {

class Behaviour;

// Identifies one started routine; stale handles are ignored by StopRoutine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineScheduler {
public:
    ~RoutineScheduler();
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
        std::unique_ptr<RoutineState> state;
        bool running = false;   // inside a resume right now
        bool stopped = false;
    };
    void Step(Record& r);
    bool Due(const Record& r) const;
    void Release(Record& r);
    void Compact();

    std::vector<std::unique_ptr<Record>> records_;
    uint64_t lastId_ = 0;
    int depth_ = 0;
};

}  // namespace Vorland::Engine
