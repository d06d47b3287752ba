// LifecycleHost: what core's objects ask of the host that runs their moments; the runtime implements it.
//
// Core sits below every other engine layer, so it cannot name the runtime: an object reports its
// activation, first-frame wait, deferred destruction and release through this interface, and the
// runtime (the one implementation) keeps the lists. With no host, objects run their moments at once
// and are freed immediately; routines cannot start (StartRoutine throws InvalidOperationException).
// The host is also the handle through which a component finds the service it belongs to (a collider
// its physics world, a canvas its event system): services(), never the runtime itself.
//
// Code above the engine (components, modules, level loaders) reaches the services of the run it
// lives in the same way, through Services(): Services().Get<SceneManager>(). The screen and the
// clock stay behind their static lookups (Screen::, Time::), the application settings behind
// Application::.
#pragma once
#include <memory>
#include <string>
#include "engine/core/ServiceTable.hpp"

namespace Vorland::Engine {

class Behaviour;
class Object;
class Scene;
class RoutineScheduler;
class ServiceTable;

class LifecycleHost {
public:
    // The host of this run, or nullptr when none is running. Set by the host itself for its lifetime.
    static LifecycleHost* TryCurrent() { return current_; }
    // The same; throws InvalidOperationException when none is running.
    static LifecycleHost& Current();

    virtual void RegisterActivated(Behaviour* b) = 0;
    virtual void UnregisterActivated(Behaviour* b) = 0;
    virtual void QueueFirstFrame(Behaviour* b) = 0;
    virtual void UnqueueFirstFrame(Behaviour* b) = 0;
    virtual void QueueDestroy(Object* o) = 0;
    // Objects already dead whose memory can be released at a safe point.
    virtual void Bury(std::unique_ptr<Object> o) = 0;
    // The scene new objects go to, and the one that holds objects surviving scene changes.
    virtual Scene& activeScene() = 0;
    virtual Scene& persistentScene() = 0;
    // The routines of this run (routines are a layer above core; only the type is named here).
    virtual RoutineScheduler& routines() = 0;
    // Stops every routine hosted by the behaviour (at its deactivation and destruction).
    virtual void StopRoutines(const Behaviour& host) = 0;
    // An error that cannot be handed to a caller (a second failure while the first is being kept).
    virtual void ReportError(const std::string& message) = 0;
    // The services of this run.
    virtual ServiceTable& services() = 0;

protected:
    LifecycleHost() = default;
    ~LifecycleHost() = default;
    LifecycleHost(const LifecycleHost&) = delete;
    LifecycleHost& operator=(const LifecycleHost&) = delete;
    static void SetCurrent(LifecycleHost* host) {
        current_ = host;
        ServiceTable::MarkContextChanged();
    }

private:
    static inline LifecycleHost* current_ = nullptr;
};

// The services of the run being hosted; throws InvalidOperationException when none is running.
ServiceTable& Services();
// The same, or nullptr when no run is hosted (for code that may outlive its run: destructors, probes).
inline ServiceTable* TryServices() {
    LifecycleHost* host = LifecycleHost::TryCurrent();
    return host ? &host->services() : nullptr;
}

}  // namespace Vorland::Engine
