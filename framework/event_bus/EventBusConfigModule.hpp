// EventBusConfigModule: the designer's switches for the event bus's optional logs.
#pragma once
#include <string_view>
#include "engine/core/RunLocal.hpp"
#include "framework/modules/SingletonModule.hpp"

namespace Vorland::Tessel::Common::EventBus {

// Every bus operation reads Instance() first, so this module must be registered before anything
// subscribes or emits. The buses reach it through Live(), which answers what Instance() would
// without walking the registration's liveness chain on every emission.
class EventBusConfigModule final : public ModuleManagement::SingletonModule<EventBusConfigModule> {
public:
    static constexpr std::string_view TypeName = "EventBusConfigModule";
    static constexpr std::string_view MenuName = "Vorland/EventBusConfigModule";

    // The designer's values, for a module built in code (tests, tools).
    struct Settings {
        bool logEmit = true;
        bool logArguments = false;
        bool logAddListener = false;
        bool logRemoveListener = false;
    };

    EventBusConfigModule() = default;
    explicit EventBusConfigModule(const Settings& s)
        : logEmit(s.logEmit), logArguments(s.logArguments), logAddListener(s.logAddListener), logRemoveListener(s.logRemoveListener) {}
    ~EventBusConfigModule() override { Forget(); }

    // The registered module while it is live, else null: one load where Instance() tests the
    // registration's liveness. It is set when a registration succeeds (Init runs only then) and
    // cleared when that module dies, by the engine's destruction (OnEngineDestroy, which precedes
    // the death mark) or by its destructor, so it is never a dead module. When it is null the
    // caller asks Instance(), which raises the no-instance error.
    static const EventBusConfigModule* Live() { return LiveSlot(); }

    // Log each emission (default true).
    bool LogEmit() const { return logEmit; }
    // With LogEmit, also log the event's members (default false).
    bool LogArguments() const { return logArguments; }
    // Log each registration (default false).
    bool LogAddListener() const { return logAddListener; }
    // Log each removal request (default false).
    bool LogRemoveListener() const { return logRemoveListener; }

private:
    // A change of the live module is a change of the run's context: the buses' caches of it
    // (EventBus::Current) are asked anew.
    void Init() override {
        LiveSlot() = this;
        Engine::ServiceTable::MarkContextChanged();
    }
    void OnEngineDestroy() override {
        Forget();
        SingletonModule::OnEngineDestroy();
    }
    void Forget() {
        if (LiveSlot() == this) {
            LiveSlot() = nullptr;
            Engine::ServiceTable::MarkContextChanged();
        }
    }
    // The live registration, one per run (RunLocal).
    struct LiveRegistration {
        const EventBusConfigModule* module = nullptr;
    };
    static const EventBusConfigModule*& LiveSlot() { return Engine::RunLocal<LiveRegistration>::Get().module; }

    // Designer-set.
    bool logEmit = true;
    bool logArguments = false;
    bool logAddListener = false;
    bool logRemoveListener = false;
    static const bool registered_;
};

}  // namespace Vorland::Tessel::Common::EventBus
