// RunLocal<T>: state that belongs to one run, kept in that run's service table.
//
// Static APIs that a whole game is written against (the event buses' listener lists, the module
// and menu registrations) hold their state here instead of in process-wide statics, so that two
// runs in one process (tests, a preview beside the game, a run after another) never share it: what
// one run registers is gone with that run. Get() answers the T of the run being hosted, made on
// its first use there; outside any run (or while a run's services are being torn down) it answers
// one T kept for the process, so code that outlives its run (a handle's destructor) stays safe.
// The answer is cached per T while ServiceTable::contextVersion() stays the same, so the usual
// call is one compare and one load. Main thread only.
#pragma once
#include <cstdint>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"

namespace Vorland::Engine {

template <class T>
class RunLocal {
public:
    static T& Get() {
        if (at_ == ServiceTable::contextVersion()) [[likely]]
            return *cached_;
        return Find();
    }
    // The process's own T, used outside any run.
    static T& Outside() {
        static T* outside = new T();  // never freed: handles may reach it during static destruction
        return *outside;
    }

private:
    [[gnu::noinline]] static T& Find() {
        T* found = nullptr;
        if (LifecycleHost* host = LifecycleHost::TryCurrent()) {
            ServiceTable& table = host->services();
            found = table.TryGet<T>();
            if (!found && !table.clearing()) found = &table.Get<T>();
        }
        if (!found) found = &Outside();
        cached_ = found;
        at_ = ServiceTable::contextVersion();  // after Get, which may have made it (and bumped it)
        return *found;
    }
    static inline T* cached_ = nullptr;
    static inline uint64_t at_ = 0;
};

}  // namespace Vorland::Engine
