// The event bus's log lines, shared by every event type.
#include "framework/event_bus/EventBus.hpp"
#include "engine/app/Log.hpp"

namespace Vorland::Tessel::Common::EventBus::BusLog {

void ListenerChange(const std::string& typeName, bool adding) {
    Engine::Log::Info(typeName + (adding ? ": Adding listener" : ": Removing listener"));
}

// A null `arguments` leaves only the headline; otherwise the summary follows on its own line. Both
// go out in a single Info call, so no other entry can fall between them.
void Emission(const std::string& typeName, size_t listeners, const std::string* arguments) {
    std::string text = typeName + ": Emitting to " + std::to_string(listeners) + " listeners\n";
    if (arguments) {
        text += *arguments;
        text += '\n';
    }
    Engine::Log::Info(text);
}

}  // namespace Vorland::Tessel::Common::EventBus::BusLog
