// EventList: the error of a designer entry that names no operation of its target.
#include "engine/ui/EventList.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeNameText.hpp"

namespace Vorland::Engine::detail {

void ThrowMissingMethod(const Component& target, const std::string& method) {
    const std::string typeName = DemangledName(typeid(target).name());
    throw InvalidOperationException("EventList: the component " + typeName + " on '" + target.sceneObject().name() + "' has no registered method '" +
                                    method + "' taking no arguments or the event's arguments");
}

}  // namespace Vorland::Engine::detail
