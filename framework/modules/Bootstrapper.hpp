// Bootstrapper: the framework's start-up entry, run once by the host before the first scene's components are created.
#pragma once

namespace Vorland::Tessel::Common::ModuleManagement {

// Bound to the engine's start-up hook from a static initialiser (the framework library is linked
// whole, so the binding is kept although nothing calls Bootstrap).
struct Bootstrapper {
    // Loads the single ModuleRegistry at the resource path "ModuleRegistry" and runs its two passes.
    // Errors propagate out unchanged.
    static void Bootstrap();
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
