// ModuleRegistry: the two passes over the listed modules, and its designer-data type.
#include "framework/modules/ModuleRegistry.hpp"
#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include "engine/app/LayerLinks.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/TypeNameText.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

namespace {
// Checked at each bootstrap step even though ReadModules rejects null entries, because modules is
// a public vector and a Ref whose asset was destroyed reads as null.
Module& Entry(const std::vector<Engine::Ref<Module>>& modules, size_t index) {
    if (Module* m = modules[index].get()) return *m;
    throw Engine::NullReferenceException("ModuleRegistry: entry " + std::to_string(index) +
                                         " of modules refers to no module asset.");
}

// How a module reads in an error text: its type's short data name, and its asset when it has one.
std::string Describe(const Module& m) {
    std::string name = typeid(m).name();
    // Looks up the dynamic type, so a concrete module is named rather than its base. A data name
    // "A.B.Foo" gives "Foo"; without a dot, rfind returns npos, npos + 1 wraps to 0 and the whole
    // name is kept.
    if (const auto* info = Engine::TypeRegistry::Instance().Find(std::type_index(typeid(m)))) {
        name = info->name.substr(info->name.rfind('.') + 1);
    } else {
        name = Engine::DemangledName(name.c_str());
        // Here npos needs its own test: npos + 2 would wrap to 1 and cut off the first character.
        if (auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    }
    if (!m.assetPath().empty()) name += " (" + m.assetPath() + ")";
    return name;
}
}  // namespace

void ModuleRegistry::Bootstrap() {
    {
        // Marks the first pass for MissingInstanceMessage; the previous marks come back however it ends.
        struct FirstPass {
            // The initialisers copy the old marks when restore is constructed, so it must be
            // declared before firstPass_ is overwritten. A bootstrap nested in a module's Init
            // thus hands the marks back to the outer one.
            const ModuleRegistry* previous = firstPass_;
            size_t previousEntry = firstPassEntry_;
            ~FirstPass() {
                firstPass_ = previous;
                firstPassEntry_ = previousEntry;
            }
        } restore;
        firstPass_ = this;
        for (size_t i = 0; i < modules.size(); ++i) {
            firstPassEntry_ = i;
            Entry(modules, i).Bootstrap();
        }
    }
    // Starts only after every first pass has returned, which is what lets InitSecondPass use
    // singletons listed later. The marks are already restored here, so a failure in this pass gets
    // no listing-order hint from this run.
    for (size_t i = 0; i < modules.size(); ++i) Entry(modules, i).BootstrapSecondPass();
}

std::string ModuleRegistry::MissingInstanceMessage(const std::string& base, const std::string& typeName,
                                                   bool (*isInstance)(const Module*)) {
    std::string text = base;
    if (const ModuleRegistry* reg = firstPass_) {
        const size_t asking = firstPassEntry_;
        // Earlier entries have already had their first pass, so only later ones can explain the
        // absence. With entry 1 asking and the wanted type at entry 3, the text names entries 3
        // and 1.
        for (size_t j = asking + 1; j < reg->modules.size(); ++j) {
            const Module* m = reg->modules[j].get();
            // Null entries are skipped rather than passed to Entry, whose exception would replace
            // the message being built.
            if (!m || !isInstance(m)) continue;
            const Module* asker = reg->modules[asking].get();
            text += " " + typeName + " is listed at entry " + std::to_string(j) + " of the ModuleRegistry, after " +
                    (asker ? Describe(*asker) : std::string("the module")) + " at entry " + std::to_string(asking) +
                    ", whose first pass asks for it: list " + typeName +
                    " before it, or ask for it in InitSecondPass.";
            break;
        }
    }
    if (!Engine::LayerLinks::IsLinkedWhole("framework")) text += " " + Engine::LayerLinks::NotLinkedWholeMessage("framework");
    return text;
}

namespace {
// Every entry names a module, and each module once: a module bootstraps its services once per start.
void ReadModules(ModuleRegistry& r, const nlohmann::json& j, Engine::LoadContext& ctx) {
    Engine::FieldReader<std::vector<Engine::Ref<Module>>>::Read(r.modules, j, ctx);
    for (size_t i = 0; i < r.modules.size(); ++i) {
        auto s = ctx.Enter(i);
        if (!r.modules[i]) ctx.Fail("a module entry must name a module asset ({\"asset\": \"Modules/Name\"}), got null");
        // Compares asset identity, not type: entries 0 and 2 sharing one asset fail at i = 2, k =
        // 0. Two different assets of one singleton type pass here and are refused by
        // SingletonModule::Bootstrap.
        for (size_t k = 0; k < i; ++k)
            if (r.modules[k].get() == r.modules[i].get())
                ctx.Fail("the module \"" + r.modules[i]->assetPath() + "\" is listed twice (also entry " + std::to_string(k) + ")");
    }
}
}  // namespace

VORLAND_REGISTER_TYPE(Engine::RegisterType<ModuleRegistry>("Vorland.Tessel.Common.ModuleManagement.ModuleRegistry").Custom("modules", ReadModules));

}  // namespace Vorland::Tessel::Common::ModuleManagement
