// DataCheck: the files to look at, and the trial build of a scene.
#include "engine/assets/DataCheck.hpp"
#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <nlohmann/json.hpp>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"

namespace fs = std::filesystem;

namespace Vorland::Engine {

namespace {

// Asset paths of every .json file under the assets folder, sorted (links are checked when read).
std::vector<std::string> AllFiles(const AssetDatabase& db) {
    std::vector<std::string> out;
    if (db.root().empty()) return out;
    std::error_code ec;
    // The error_code overloads report a failure in ec instead of throwing. A failed step also ends
    // the loop, so the check after it must tell a broken walk from a finished one; a partial list
    // is never returned.
    for (auto it = fs::recursive_directory_iterator(db.root(), fs::directory_options::none, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::error_code sec;
        // A separate error code keeps a failed type query on one entry from ending the whole walk
        // through ec.
        if (it->path().extension() != ".json" || it->is_directory(sec)) continue;
        std::string rel = it->path().lexically_relative(db.root()).generic_string();
        // Drops the five characters of ".json": "Resources/Foo.json" becomes "Resources/Foo".
        out.push_back(rel.substr(0, rel.size() - 5));
    }
    if (ec) throw DataException(db.WithFolder("the assets folder cannot be searched: " + ec.message()));
    // Directory order is unspecified, so sorting keeps the order of checks and errors stable
    // between runs.
    std::sort(out.begin(), out.end());
    return out;
}

// Matches whole folder names at any depth: "Resources/Foo" and "Levels/Resources/Foo" pass,
// "MyResources/Foo" does not.
bool UnderResources(const std::string& path) { return path.rfind("Resources/", 0) == 0 || path.find("/Resources/") != std::string::npos; }

// Builds the scene's objects into a scene of its own and takes them down again.
void TrialBuild(AssetDatabase& db, const std::string& path) {
    Scene staging("(scene check) " + path, 0);
    BuildSceneForCheck(db, path, staging);
    staging.DestroyAllObjects();
}

}  // namespace

void BuildSceneForCheck(AssetDatabase& db, const std::string& path, Scene& staging, std::unordered_map<std::string, SceneObject*>* ids) {
    AssetDatabase::LoadScope scope(db);
    Asset* a = db.LoadAsset(path);
    if (!a) throw DataException(db.WithFolder(path + ".json: there is no such scene file"));
    auto* sa = dynamic_cast<SceneAsset*>(a);
    if (!sa) throw DataException(db.WithFolder(path + ".json: the file is named as a scene but its \"type\" is not \"Scene\""));
    try {
        ObjectBuilder builder(&db, staging);
        LoadContext ctx(&db, sa->file());
        builder.BuildScene(*sa, ctx);
        // References were deferred while building because an object may refer to one built later;
        // they can resolve only now that all objects exist.
        ctx.RunFixups();
        // Filled only after the fixups succeed, so a failed build leaves the caller's map
        // untouched.
        if (ids) *ids = ctx.ids();
    } catch (...) {
        staging.DestroyAllObjects();
        throw;
    }
    // Reached only when the load, build and fixups all succeeded; any throw above leaves the scope
    // uncommitted.
    scope.Commit();
}

void CheckDesignerFile(AssetDatabase& db, const std::string& path) {
    // Holds the document alive for as long as doc refers into it.
    const auto shared = db.ReadJsonDocument(path + ".json");
    const nlohmann::json& doc = *shared;
    if (doc.is_object() && doc.contains("type") && doc.at("type") == "Scene") TrialBuild(db, path);
    else if (!db.LoadAsset(path)) throw DataException(db.WithFolder(path + ".json: there is no such file"));
}

DataCheckResult CheckDesignerData(AssetDatabase& db, bool everyFile) {
    DataCheckResult r;
    // Turns an exception into one entry in errors, so a failing step does not stop the later ones.
    // Each call therefore adds at most one error.
    auto attempt = [&r, &db](auto&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            r.errors.push_back(db.WithFolder(e.what()));
        }
    };
    // A set, so a scene found by several routes is built once.
    std::set<std::string> scenes;
    attempt([&] {
        const auto& list = db.BuildScenes();
        if (list.empty()) throw DataException(db.WithFolder("BuildScenes.json: the build's scene list is missing or empty"));
        scenes.insert(list.begin(), list.end());
    });
    std::vector<std::string> files;
    attempt([&] { files = AllFiles(db); });
    for (const std::string& path : files) {
        if (path == "BuildScenes" || !(everyFile || UnderResources(path))) continue;
        if (std::string why; !AssetDatabase::IsSafePath(path, &why)) {
            r.errors.push_back(db.WithFolder(path + ".json: the file cannot be named as an asset: its path " + why));
            continue;
        }
        attempt([&] {
            // Counted before reading, so files that fail are included; those skipped above are
            // not.
            ++r.filesChecked;
            const auto shared = db.ReadJsonDocument(path + ".json");
            const nlohmann::json& doc = *shared;
            if (doc.is_object() && doc.contains("type") && doc.at("type") == "Scene") scenes.insert(path);
            else db.LoadAsset(path);
        });
    }
    // Scenes name further scenes; check until no new one turns up.
    std::set<std::string> built;
    // Each pass gathers the references again, since the last build may have named new scenes. If A
    // names B and B names A, A and B are built once each and the loop ends with scenesBuilt at 2.
    for (;;) {
        for (const auto& s : db.ReferencedScenes()) scenes.insert(s);
        auto next = std::find_if(scenes.begin(), scenes.end(), [&](const std::string& s) { return !built.count(s); });
        if (next == scenes.end()) break;
        const std::string path = *next;
        // Marked before the attempt, so a scene that fails is not picked again forever.
        built.insert(path);
        ++r.scenesBuilt;
        attempt([&] { TrialBuild(db, path); });
    }
    return r;
}

}  // namespace Vorland::Engine
