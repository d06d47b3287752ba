// LifecycleHost: the checked lookups of the running host and its services.
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

LifecycleHost& LifecycleHost::Current() {
    if (!current_) throw InvalidOperationException(NoCurrentRunMessage);
    return *current_;
}

ServiceTable& Services() { return LifecycleHost::Current().services(); }

}  // namespace Vorland::Engine
