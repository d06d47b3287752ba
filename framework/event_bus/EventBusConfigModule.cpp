// EventBusConfigModule: its designer-data type and fields.
#include "framework/event_bus/EventBusConfigModule.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Tessel::Common::EventBus {

// Runs during static initialization and ties four data names to the module's private switches,
// which its Log accessors read. As the initializer of a static member it has class scope, so it
// may name those private fields.
const bool EventBusConfigModule::registered_ =
    Engine::RegisterType<EventBusConfigModule>("Vorland.Tessel.Common.EventBus.EventBusConfigModule")
        .Field("logEmit", &EventBusConfigModule::logEmit)
        .Field("logArguments", &EventBusConfigModule::logArguments)
        .Field("logAddListener", &EventBusConfigModule::logAddListener)
        .Field("logRemoveListener", &EventBusConfigModule::logRemoveListener)
        .Register();

}  // namespace Vorland::Tessel::Common::EventBus
