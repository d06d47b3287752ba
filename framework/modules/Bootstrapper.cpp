// Bootstrapper: loads the module registry and bootstraps it; bound to the engine's start-up hook.
#include "framework/modules/Bootstrapper.hpp"
#include "engine/app/LayerLinks.hpp"
#include "engine/app/Runtime.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/utility/LoadSingleResource.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

void Bootstrapper::Bootstrap() {
    Engine::LayerLinks::RequireLinkedWhole("framework");
    Utility::Utils::LoadSingleResource<ModuleRegistry>("ModuleRegistry").Bootstrap();
}

namespace {
[[maybe_unused]] const bool g_boundToStartup = (Engine::Runtime::RegisterStartupHook(&Bootstrapper::Bootstrap), true);
}

}  // namespace Vorland::Tessel::Common::ModuleManagement
