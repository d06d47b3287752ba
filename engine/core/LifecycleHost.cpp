// LifecycleHost: the checked lookup of the running host.
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

LifecycleHost& LifecycleHost::Current() {
    if (!current_) throw InvalidOperationException("No engine runtime is running.");
    return *current_;
}

}  // namespace Vorland::Engine
