// ModuleRegistry: the two passes over the listed modules, and its designer-data type.
#include "framework/modules/ModuleRegistry.hpp"
#include <string>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

namespace {
Module& Entry(const std::vector<Engine::Ref<Module>>& modules, size_t index) {
    if (Module* m = modules[index].get()) return *m;
    throw Engine::NullReferenceException("ModuleRegistry: entry " + std::to_string(index) +
                                         " of modules refers to no module asset.");
}
}  // namespace

void ModuleRegistry::Bootstrap() {
    for (size_t i = 0; i < modules.size(); ++i) Entry(modules, i).Bootstrap();
    for (size_t i = 0; i < modules.size(); ++i) Entry(modules, i).BootstrapSecondPass();
}

VORLAND_REGISTER_TYPE(Engine::RegisterType<ModuleRegistry>("Vorland.Tessel.Common.ModuleManagement.ModuleRegistry")
                          .Field("modules", &ModuleRegistry::modules));

}  // namespace Vorland::Tessel::Common::ModuleManagement
