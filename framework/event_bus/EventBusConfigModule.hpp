// EventBusConfigModule: the designer's switches for the event bus's optional logs.
#pragma once
#include <string_view>
#include "framework/modules/SingletonModule.hpp"

namespace Vorland::Tessel::Common::EventBus {

// Every bus operation reads Instance() first, so this module must be registered before anything
// subscribes or emits.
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

    // Log each emission (default true).
    bool LogEmit() const { return logEmit; }
    // With LogEmit, also log the event's members (default false).
    bool LogArguments() const { return logArguments; }
    // Log each registration (default false).
    bool LogAddListener() const { return logAddListener; }
    // Log each removal request (default false).
    bool LogRemoveListener() const { return logRemoveListener; }

private:
    // Designer-set.
    bool logEmit = true;
    bool logArguments = false;
    bool logAddListener = false;
    bool logRemoveListener = false;
    static const bool registered_;
};

}  // namespace Vorland::Tessel::Common::EventBus
