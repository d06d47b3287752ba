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

namespace {
// Every entry names a module, and each module once: a module bootstraps its services once per start.
void ReadModules(ModuleRegistry& r, const nlohmann::json& j, Engine::LoadContext& ctx) {
    Engine::FieldReader<std::vector<Engine::Ref<Module>>>::Read(r.modules, j, ctx);
    for (size_t i = 0; i < r.modules.size(); ++i) {
        auto s = ctx.Enter(i);
        if (!r.modules[i]) ctx.Fail("a module entry must name a module asset ({\"asset\": \"Modules/Name\"}), got null");
        for (size_t k = 0; k < i; ++k)
            if (r.modules[k].get() == r.modules[i].get())
                ctx.Fail("the module \"" + r.modules[i]->assetPath() + "\" is listed twice (also entry " + std::to_string(k) + ")");
    }
}
}  // namespace

VORLAND_REGISTER_TYPE(Engine::RegisterType<ModuleRegistry>("Vorland.Tessel.Common.ModuleManagement.ModuleRegistry").Custom("modules", ReadModules));

}  // namespace Vorland::Tessel::Common::ModuleManagement
