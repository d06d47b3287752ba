// EventList: the error of a designer entry that names no operation of its target.
#include "engine/ui/EventList.hpp"
#include <cxxabi.h>
#include <cstdlib>
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine::detail {

void ThrowMissingMethod(const Component& target, const std::string& method) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(target).name(), nullptr, nullptr, &status);
    std::string typeName = status == 0 && readable ? readable : typeid(target).name();
    std::free(readable);
    throw InvalidOperationException("EventList: the component " + typeName + " on '" + target.sceneObject().name() + "' has no registered method '" +
                                    method + "' taking no arguments or the event's arguments");
}

}  // namespace Vorland::Engine::detail
