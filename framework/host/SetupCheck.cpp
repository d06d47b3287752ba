// SetupCheck: the registry's modules are looked at as the bootstrap will see them; the scenes of
// the build list are looked at as text, so a scene that does not build is not reported twice.
#include "framework/host/SetupCheck.hpp"
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <typeindex>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/ILevelDatabase.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/LoadFirstLevelOnInit.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/modules/ModuleRegistry.hpp"

namespace Vorland::Tessel::Common::Host {

using Vorland::Engine::AssetDatabase;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {

constexpr const char* kRegistryFile = "Resources/ModuleRegistry.json";

std::string At(size_t i) { return "/modules/" + std::to_string(i); }

void CheckRegistry(AssetDatabase& db, bool usesLevels, std::vector<std::string>& errors) {
    std::vector<ModuleManagement::ModuleRegistry*> found;
    try {
        found = db.LoadAll<ModuleManagement::ModuleRegistry>("ModuleRegistry");
    } catch (const std::exception&) {
        return;  // a registry that does not load is the data check's finding
    }
    if (found.empty()) {
        errors.push_back(db.WithFolder(std::string(kRegistryFile) +
                                       ": the module registry is missing; the game's start-up reads it from the root of a Resources folder"));
        return;
    }
    if (found.size() > 1) {
        errors.push_back(db.WithFolder(std::string(kRegistryFile) + ": there are " + std::to_string(found.size()) +
                                       " module registries under the Resources folders; the start-up needs exactly one"));
        return;
    }
    const ModuleManagement::ModuleRegistry& registry = *found.front();
    const std::string file = (registry.assetPath().empty() ? std::string("Resources/ModuleRegistry") : registry.assetPath()) + ".json";
    std::optional<size_t> locator, loader, progression, database;
    for (size_t i = 0; i < registry.modules.size(); ++i) {
        const ModuleManagement::Module* m = registry.modules[i].get();
        if (!m) continue;  // an entry naming nothing fails the registry's own load
        if (!locator && dynamic_cast<const LM::LevelServiceLocator*>(m)) locator = i;
        if (!loader && dynamic_cast<const LM::Loaders::ILevelLoader*>(m)) loader = i;
        if (!progression && dynamic_cast<const LM::ProgressionManager*>(m)) progression = i;
        const auto* levels = dynamic_cast<const LM::Databases::ILevelDatabase*>(m);
        if (levels && !database) database = i;
        if (levels && levels->LevelCount() == 0)
            errors.push_back(db.WithFolder((m->assetPath().empty() ? file + ": " + At(i) : m->assetPath() + ".json: /levels") +
                                           ": the level database lists no levels; the game has nothing to play"));
    }
    // A game without levels (a framework demo) needs neither; one with any level part needs both.
    if (!usesLevels && !loader && !progression && !database && !locator) return;
    if (!locator)
        errors.push_back(db.WithFolder(file + ": /modules: the registry lists no LevelServiceLocator module; the level loader and the progression "
                                              "manager register with it at start-up"));
    if (!loader) errors.push_back(db.WithFolder(file + ": /modules: the registry lists no level loader module; no level could be loaded"));
    for (const auto& [name, index] : {std::pair{"level loader", loader}, std::pair{"progression manager", progression}})
        if (locator && index && *index < *locator)
            errors.push_back(db.WithFolder(file + ": " + At(*locator) + ": the LevelServiceLocator must be listed before the " + name + " (" +
                                           At(*index) + "), which registers with it"));
}

// Every component of the type in a scene's text, by pointer. `at` is the pointer of `objects`; it
// grows and shrinks in place on the way down, so a scene of thousands of objects builds no text
// per object.
void FindComponents(const nlohmann::json& objects, std::string& at, std::type_index type, std::vector<std::string>& out) {
    if (!objects.is_array()) return;
    const size_t base = at.size();
    for (size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json& o = objects[i];
        if (!o.is_object()) continue;
        at.resize(base);
        at += "/" + std::to_string(i);
        if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
            for (size_t c = 0; c < cs->size(); ++c) {
                const nlohmann::json& comp = (*cs)[c];
                if (!comp.is_object()) continue;
                const auto t = comp.find("type");
                if (t == comp.end() || !t->is_string()) continue;
                const auto* info = Vorland::Engine::TypeRegistry::Instance().Find(t->get_ref<const std::string&>());
                if (info && info->type == type) out.push_back(at + "/components/" + std::to_string(c));
            }
        if (auto ch = o.find("children"); ch != o.end()) {
            at += "/children";
            FindComponents(*ch, at, type, out);
        }
    }
    at.resize(base);
}

// Whether a scene of the build list starts the levels; every repeat of the component is a finding.
bool CheckLevelStart(AssetDatabase& db, std::vector<std::string>& errors) {
    bool starts = false;
    std::vector<std::string> scenes;
    try {
        scenes = db.BuildScenes();
    } catch (const std::exception&) {
        return false;
    }
    for (const std::string& scene : scenes) {
        std::shared_ptr<const nlohmann::json> doc;
        try {
            doc = db.ReadJsonDocument(scene + ".json");
        } catch (const std::exception&) {
            continue;
        }
        if (!doc->is_object() || !doc->contains("objects")) continue;
        std::vector<std::string> found;
        std::string at = "/objects";
        FindComponents(doc->at("objects"), at, typeid(LM::LoadFirstLevelOnInit), found);
        starts = starts || !found.empty();
        for (size_t i = 1; i < found.size(); ++i)
            errors.push_back(db.WithFolder(scene + ".json: " + found[i] + ": a second LoadFirstLevelOnInit in the scene (the first is at " +
                                           found[0] + "); the first level would be asked for twice and the second request refused"));
    }
    return starts;
}

}  // namespace

std::vector<std::string> CheckGameSetup(AssetDatabase& db) {
    std::vector<std::string> errors;
    const bool usesLevels = CheckLevelStart(db, errors);
    CheckRegistry(db, usesLevels, errors);
    return errors;
}

}  // namespace Vorland::Tessel::Common::Host
