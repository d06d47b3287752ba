// AssetDatabase: safe paths, lazy reads of asset files, the resources lookup and the build scene list.
#include "engine/assets/AssetDatabase.hpp"
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <nlohmann/json.hpp>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/JsonText.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"

namespace fs = std::filesystem;

namespace Vorland::Engine {

namespace {
// Turns asset paths into live objects, reading each file at its first request and keeping the
// result in one map with the assets registered in code. A load runs from LoadAsset through
// ReadAsset, which gets the parsed document and builds a scene asset, an object template or a
// registered asset type from it. References met on the way may load further assets, so loading_
// holds the chain in progress and LoadScope the paths to take back on failure. SetRoot must name a
// folder before files can be read. Path text is checked first by IsSafePath, and the resolved
// location later by CheckInside.
constexpr const char* kBuildScenesFile = "BuildScenes.json";

// Empty pieces are kept: "a//b" gives "a", "", "b", and "" gives one empty piece. IsSafePath
// relies on this to find empty segments, and callers may use back() because the result is never
// empty.
std::vector<std::string> Split(const std::string& p) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t s = p.find('/', start);
        out.push_back(p.substr(start, s == std::string::npos ? std::string::npos : s - start));
        if (s == std::string::npos) break;
        start = s + 1;
    }
    return out;
}

// Whether `assetPath` is <anything>/Resources/<rp> or lies inside <anything>/Resources/<rp>/.
bool UnderResources(const std::string& assetPath, const std::vector<std::string>& rp) {
    auto segs = Split(assetPath);
    for (size_t i = 0; i < segs.size(); ++i) {
        // A "Resources" segment that does not match is passed over, not final, since a deeper one
        // may match: "Resources/A/Resources/B" is found for "B" at its second one.
        if (segs[i] != "Resources") continue;
        // Counts the segments after "Resources". For "Mods/Resources/Ships/Red" and "Ships", i is
        // 1 and rest is 2, so one name is compared and it matches.
        size_t rest = segs.size() - i - 1;
        // Keeps std::equal inside segs, which it would overrun if rp were longer than what is
        // left. An empty rp matches anything below a Resources folder, but not an asset that is
        // itself named "Resources".
        if (rest < rp.size() || rest == 0) continue;
        if (std::equal(rp.begin(), rp.end(), segs.begin() + static_cast<std::ptrdiff_t>(i + 1))) return true;
    }
    return false;
}

// Callers put the wanted file or path in front of this text. WithFolder is not applied to it, as
// there is no folder to show.
const std::string kNoRootText = "no assets folder is set (the program that owns the assets names their folder with AssetDatabase::SetRoot)";
}  // namespace

// No folder by default: the program that owns the assets names them with SetRoot.
AssetDatabase::AssetDatabase() = default;

AssetDatabase::~AssetDatabase() = default;

namespace {
// Doubles as the marker WithFolder searches for, so the note it writes and the note it looks for
// cannot drift apart.
constexpr std::string_view kFolderNote = " (assets folder ";

// Serves error texts only, so a failure to make the path absolute falls back to the folder as
// given instead of throwing.
std::string Absolute(const fs::path& folder) {
    std::error_code ec;
    fs::path abs = fs::absolute(folder, ec);
    return (ec ? folder : abs).lexically_normal().string();
}
}  // namespace

std::string AssetDatabase::WithFolder(std::string message) const {
    if (root_.empty() || message.find(kFolderNote) != std::string::npos) return message;
    return message + std::string(kFolderNote) + Absolute(root_) + ")";
}

// Everything that can throw a DataException comes before the first change, so a refused folder
// leaves the previous root and its assets in use.
void AssetDatabase::SetRoot(fs::path assetsDir) {
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) throw DataException("AssetDatabase: the assets folder " + Absolute(assetsDir) + " does not exist or is not a folder");
    fs::path canonical = fs::canonical(assetsDir, ec);
    if (ec) throw DataException("AssetDatabase: the assets folder " + Absolute(assetsDir) + " cannot be resolved: " + ec.message());
    for (auto it = assets_.begin(); it != assets_.end();) {
        if (!fromFiles_.count(it->first)) {  // registered in code: keeps its place
            ++it;
            continue;
        }
        // Ownership moves to retired_ before the map entry goes, which keeps raw pointers handed
        // out earlier valid while a later load of the same path reads the new folder.
        retired_.push_back(std::move(it->second));
        it = assets_.erase(it);
    }
    fromFiles_.clear();
    root_ = std::move(assetsDir);
    canonicalRoot_ = std::move(canonical);
    // The cached scene list belongs to the old folder; BuildScenes reads it afresh at its next
    // call.
    buildScenes_.reset();
}

// Looks at the text alone and touches no file, so a path that passes may still lead outside
// through a link; CheckInside covers that.
bool AssetDatabase::IsSafePath(const std::string& path, std::string* why) {
    auto refuse = [&](const char* w) {
        if (why) *why = w;
        return false;
    };
    if (path.empty()) return refuse("is empty");
    // A C string ends at its first NUL, so fopen would open a shorter name than the one checked.
    if (path.find('\0') != std::string::npos) return refuse("contains a NUL character");
    if (path.find('\\') != std::string::npos) return refuse("contains a backslash (use \"/\")");
    // The second test refuses drive forms such as "C:/x", and with them any path whose second
    // character is a colon.
    if (path[0] == '/' || (path.size() > 1 && path[1] == ':')) return refuse("is absolute; asset paths are relative to the assets folder");
    // Whole segments are compared, so "Level..1" is accepted while "a/../b" is not. A trailing
    // slash leaves an empty last segment and is refused.
    for (const auto& seg : Split(path)) {
        if (seg.empty()) return refuse("has an empty segment");
        if (seg == "..") return refuse("leaves the assets folder (\"..\")");
        if (seg == ".") return refuse("has a \".\" segment");
    }
    return true;
}

fs::path AssetDatabase::FileFor(const std::string& relativeFile) const { return root_ / fs::path(relativeFile); }

// The file must exist, since fs::canonical fails otherwise; callers that allow a missing file test
// for it first.
void AssetDatabase::CheckInside(const fs::path& file, const std::string& shownAs) const {
    std::error_code ec;
    fs::path real = fs::canonical(file, ec);
    if (ec) throw DataException(WithFolder(shownAs + ": the file cannot be resolved: " + ec.message()));
    // Compares path components, not characters: with the root /game/assets, the file
    // /game/assets2/a.json differs at the last root component and is refused, though its text
    // starts with the root's. The file is inside only when the root's components are used up.
    auto [rootEnd, realIt] = std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), real.begin(), real.end());
    if (rootEnd != canonicalRoot_.end())
        throw DataException(WithFolder(shownAs + ": the file lies outside the assets folder (a symbolic link leads to " + real.string() + ")"));
}

bool AssetDatabase::FileExists(const std::string& assetPath) const {
    std::string why;
    if (!IsSafePath(assetPath, &why)) throw DataException(WithFolder("AssetDatabase: the asset path \"" + assetPath + "\" " + why));
    if (root_.empty()) return false;
    fs::path f = FileFor(assetPath + ".json");
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link counts as present and
    // CheckInside reports it instead of the asset passing for missing.
    if (!fs::exists(fs::symlink_status(f, ec))) return false;
    CheckInside(f, assetPath + ".json");
    const fs::file_status status = fs::status(f, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
        throw DataException(WithFolder(assetPath + ".json: the file is not a regular file"));
    // A directory named like the asset file gives false, the same answer as no file; other special
    // files have thrown above.
    return fs::is_regular_file(status);
}

// An asset enters assets_ only once it is complete, so this list is what reveals a reference back
// to one still being read.
bool AssetDatabase::IsLoading(const std::string& assetPath) const {
    return std::find(loading_.begin(), loading_.end(), assetPath) != loading_.end();
}

namespace {
// A FIFO or a device would hang the read or never end it; a huge file would take the memory of
// its text several times over. Both are refused before a byte is read, and the read itself stops
// past the bound (the file may grow after the look).
nlohmann::json ParseJsonFile(const fs::path& f, const std::string& relativeFile) {
    std::error_code ec;
    const fs::file_status status = fs::status(f, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) throw DataException(relativeFile + ": the file is not a regular file");
    // A failed size query is not an error here; the open below or the bounded read then decides.
    if (const auto size = fs::file_size(f, ec); !ec && size > kMaxDesignerFileBytes)
        throw DataException(relativeFile + ": the file is " + std::to_string(size) + " bytes, above the limit of " +
                            std::to_string(kMaxDesignerFileBytes) + " bytes (16 MiB)");
    // Read with the C library's streams: the C++ ones would bring every locale facet into the page.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(f.c_str(), "rb"), std::fclose);
    if (!in) throw DataException(relativeFile + ": the file cannot be opened");
    std::string text;
    char chunk[65536];
    // The bound is tested before each read, so at most one chunk beyond the limit is held. A file
    // of exactly the limit passes: the next read returns 0 and the loop ends with the size still
    // equal to it.
    for (size_t got = 0; text.size() <= kMaxDesignerFileBytes && (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) text.append(chunk, got);
    // fread returns 0 or a short count both at the end and on failure; without this test a broken
    // read would be parsed as a truncated file.
    if (std::ferror(in.get())) throw DataException(relativeFile + ": the file cannot be read");
    if (text.size() > kMaxDesignerFileBytes)
        throw DataException(relativeFile + ": the file is above the limit of " + std::to_string(kMaxDesignerFileBytes) + " bytes (16 MiB)");
    return ParseJsonText(text, relativeFile);
}
}  // namespace

// Returns a copy the caller may change; the shared document is const because other holders read it
// too.
nlohmann::json AssetDatabase::ReadJsonFile(const std::string& relativeFile) const { return *ReadJsonDocument(relativeFile); }

std::shared_ptr<const nlohmann::json> AssetDatabase::ReadJsonDocument(const std::string& relativeFile) const {
    if (root_.empty()) throw DataException(relativeFile + ": " + kNoRootText);
    fs::path f = FileFor(relativeFile);
    // Done before the cache is consulted, so a file already parsed is still refused once its path
    // leads outside the folder.
    CheckInside(f, relativeFile);
    // Parsed files are kept for the process while they stay unchanged (same size and time of last
    // change), so a level started again, or a new run's database, does not parse its files again.
    struct Parsed {
        uintmax_t size;
        fs::file_time_type time;
        std::shared_ptr<const nlohmann::json> doc;
    };
    static std::unordered_map<std::string, Parsed> parsed;
    std::error_code statError;
    // Size and time are taken before the read. If the file changes in between, the new text is
    // stored under the old stamp, the next call sees a mismatch and parses again.
    const uintmax_t size = fs::file_size(f, statError);
    const fs::file_time_type time = statError ? fs::file_time_type{} : fs::last_write_time(f, statError);
    const std::string key = f.string();
    if (!statError)
        if (auto it = parsed.find(key); it != parsed.end() && it->second.size == size && it->second.time == time) return it->second.doc;
    std::shared_ptr<const nlohmann::json> doc;
    // ParseJsonFile knows only the relative name, so the folder is added to its errors here. A
    // failed parse leaves the cache untouched.
    try {
        doc = std::make_shared<const nlohmann::json>(ParseJsonFile(f, relativeFile));
    } catch (const DataException& e) {
        throw DataException(WithFolder(e.what()));
    }
    // Replacing an entry drops only the cache's own share; holders of the earlier document keep it
    // alive. Without a reliable stamp nothing is kept.
    if (!statError) parsed.insert_or_assign(key, Parsed{size, time, doc});
    else parsed.erase(key);
    return doc;
}

AssetDatabase::LoadScope::LoadScope(AssetDatabase& db) : db_(db) { ++db_.scopeDepth_; }

// Only the outermost scope acts, and only its own Commit counts: an inner load that committed is
// still undone when the load around it fails.
AssetDatabase::LoadScope::~LoadScope() {
    if (--db_.scopeDepth_ > 0) return;
    // The list is emptied on commit as well, or the next scope would take back assets that belong
    // to this one.
    auto added = std::move(db_.addedInScope_);
    db_.addedInScope_.clear();
    if (committed_) return;
    // Newest first: when A refers to B, B is added before A, so A is destroyed before the asset it
    // refers to.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        db_.assets_.erase(*it);
        db_.fromFiles_.erase(*it);
    }
}

// Replaces whatever is at the path, so callers make sure beforehand that it is free. With a scope
// open, assets registered in code are noted too and share its fate.
void AssetDatabase::Add(std::unique_ptr<Asset> asset, const std::string& path) {
    assets_[path] = std::move(asset);
    if (scopeDepth_ > 0) addedInScope_.push_back(path);
}

Asset* AssetDatabase::Register(std::unique_ptr<Asset> asset, std::string path) {
    if (!asset) throw ArgumentException("AssetDatabase::Register: no asset given for \"" + path + "\"");
    std::string why;
    if (!IsSafePath(path, &why)) throw DataException(WithFolder("AssetDatabase: the asset path \"" + path + "\" " + why));
    if (assets_.count(path)) throw InvalidOperationException("AssetDatabase: an asset is already registered at \"" + path + "\"");
    Asset* raw = asset.get();
    // An asset without a name takes the last segment of its path: "Ships/Red" becomes "Red".
    // Unlike LoadAsset, Register leaves fromFiles_ alone, which is what lets the asset survive
    // SetRoot.
    if (raw->name().empty()) raw->setName(Split(path).back());
    raw->setAssetPath(path);
    Add(std::move(asset), path);
    return raw;
}

Asset* AssetDatabase::LoadAsset(const std::string& assetPath) {
    std::string why;
    if (!IsSafePath(assetPath, &why)) throw DataException(WithFolder("AssetDatabase: the asset path \"" + assetPath + "\" " + why));
    // Comes before the root test, so assets registered in code can be found with no folder set.
    if (auto it = assets_.find(assetPath); it != assets_.end()) return it->second.get();
    if (root_.empty()) throw DataException(assetPath + ": " + kNoRootText);
    if (!FileExists(assetPath)) return nullptr;
    // With A referring to B and B back to A, the second request for A arrives while A is still in
    // loading_ and stops here instead of recursing without end.
    if (IsLoading(assetPath)) throw DataException(WithFolder(assetPath + ".json: the asset refers back to itself (circular reference)"));
    // The current path is not in loading_ yet, so a chain of 32 files loads and the 33rd is
    // refused. The list is therefore not empty when front() and back() are read.
    if (loading_.size() >= kMaxAssetNesting)
        throw DataException(WithFolder(assetPath + ".json: assets refer to assets more than " + std::to_string(kMaxAssetNesting) + " files deep (" +
                                       loading_.front() + " -> ... -> " + loading_.back() + ")"));
    LoadScope scope(*this);
    loading_.push_back(assetPath);
    // Pops on exceptions too; a path left behind would make the next attempt at this asset look
    // circular.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};
    auto asset = ReadAsset(assetPath + ".json");
    asset->setAssetPath(assetPath);
    if (asset->name().empty()) asset->setName(Split(assetPath).back());
    Asset* raw = asset.get();
    Add(std::move(asset), assetPath);
    fromFiles_.insert(assetPath);
    scope.Commit();
    return raw;
}

std::unique_ptr<Asset> AssetDatabase::ReadAsset(const std::string& file) {
    // Holds the document for the whole call, as `doc` and the parts taken from it below are
    // references into it.
    const std::shared_ptr<const nlohmann::json> shared = ReadJsonDocument(file);
    const nlohmann::json& doc = *shared;
    LoadContext ctx(this, file);
    // The checks in this method count on Fail not returning: later lines use the value without
    // testing it again, `info` among them.
    if (!doc.is_object()) ctx.Fail("expected an object with a \"type\", got " + FieldReading::Describe(doc));
    if (!doc.contains("type")) ctx.Fail("the file has no \"type\"");
    std::string type;
    {
        auto s = ctx.Enter("type");
        const nlohmann::json& t = doc.at("type");
        if (!t.is_string()) ctx.Fail("expected a type name, got " + FieldReading::Describe(t));
        type = t.get<std::string>();
    }
    if (type == "Scene") {
        FieldReading::CheckKeys(doc, ctx, {"type", "objects"}, "a scene file");
        // A scene without "objects" is valid and empty.
        if (!doc.contains("objects")) return std::make_unique<SceneAsset>(nlohmann::json::array(), file);
        auto s = ctx.Enter("objects");
        const nlohmann::json& roots = doc.at("objects");
        if (!roots.is_array()) ctx.Fail("expected an array of objects, got " + FieldReading::Describe(roots));
        // Objects and their children, counted before any is built: a scene of millions would take
        // minutes and gigabytes to build, and no level needs more than a fraction of the bound.
        size_t objects = 0;
        // An explicit stack of lists replaces recursion, so deep nesting does not use up the call
        // stack. Two roots, one with three children, count as 5; entries that are not objects
        // count as well.
        std::vector<const nlohmann::json*> open{&roots};
        while (!open.empty() && objects <= kMaxSceneObjects) {
            const nlohmann::json* list = open.back();
            open.pop_back();
            for (const auto& o : *list) {
                ++objects;
                if (o.is_object())
                    if (auto c = o.find("children"); c != o.end() && c->is_array()) open.push_back(&*c);
            }
        }
        // Exactly kMaxSceneObjects is still accepted. The file size only enriches the message and
        // is left out when it cannot be read.
        if (objects > kMaxSceneObjects) {
            std::error_code ec;
            const auto bytes = fs::file_size(FileFor(file), ec);
            throw DataException(WithFolder(file + ": the scene holds more than " + std::to_string(kMaxSceneObjects) + " objects" +
                                           (ec ? std::string() : " (the file is " + std::to_string(bytes) + " bytes)") + "; split it into several scenes"));
        }
        return std::make_unique<SceneAsset>(shared, roots, file);
    }
    if (type == "ObjectTemplate") {
        FieldReading::CheckKeys(doc, ctx, {"type", "root"}, "an object template file");
        if (!doc.contains("root")) ctx.Fail("the object template has no \"root\" object");
        auto t = std::make_unique<ObjectTemplate>(shared, doc.at("root"), file);
        t->setRootKey("root");
        // A trial build finds every error of the template now, at its load, rather than at its
        // first copy; it runs no moments and leaves nothing behind.
        Scene staging("(template check)", 0);
        try {
            // The trial has its own context, so its fixups run against the staged objects and do
            // not mix with those of `ctx`.
            LoadContext tctx(this, file);
            auto s = tctx.Enter("root");
            ObjectBuilder b(this, staging);
            b.Build(t->root(), tctx, nullptr);
            // Fixups wait until the whole tree is built, and their errors belong to the check as
            // much as those of Build.
            tctx.RunFixups();
        } catch (...) {
            staging.DestroyAllObjects();
            throw;
        }
        staging.DestroyAllObjects();
        return t;
    }
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    {
        auto s = ctx.Enter("type");
        if (!info) ctx.Fail("unknown type \"" + type + "\"" + ctx.UnknownTypeHint(type, TypeKind::Asset));
        if (info->kind != TypeKind::Asset) ctx.Fail("\"" + type + "\" is not an asset type (a file holds one asset, a scene or an object template)");
        // Both functions are needed below: create makes the object, cast gives the pointer its
        // fields are read into.
        if (!info->create || !info->cast) ctx.Fail("\"" + type + "\" cannot be created from data (it is abstract or has no default constructor)");
    }
    std::unique_ptr<Object> obj = info->create();
    // The registry's kind is only a claim made at registration; the cast tests the object itself
    // before it is handed on as an Asset.
    auto* asset = dynamic_cast<Asset*>(obj.get());
    if (!asset) ctx.Fail("\"" + type + "\" is registered as an asset type but is not an asset");
    FieldReading::Fields(*info, info->cast(obj.get()), doc, ctx, {"type"});
    ctx.RunFixups();
    // `obj` owns the object until here, so an exception from the fields or fixups frees it.
    // Releasing just before the new owner is made avoids a double delete.
    obj.release();
    return std::unique_ptr<Asset>(asset);
}

std::vector<Asset*> AssetDatabase::LoadAllAssets(const std::string& resourcesPath) {
    std::vector<std::string> rp;
    if (!resourcesPath.empty()) {
        std::string why;
        if (!IsSafePath(resourcesPath, &why)) throw DataException(WithFolder("AssetDatabase: the resource path \"" + resourcesPath + "\" " + why));
        rp = Split(resourcesPath);
    }
    // Files first: every .json under a Resources folder that matches is loaded (in path order).
    std::vector<std::string> toLoad;
    if (!root_.empty()) {
        std::error_code ec;
        // An error while stepping ends the loop through `ec`, which is reported after it, so a
        // partly searched folder is not mistaken for a complete one. Linked directories are not
        // entered.
        for (auto it = fs::recursive_directory_iterator(root_, fs::directory_options::none, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() != ".json") continue;
            std::error_code sec;
            // A folder may also be named with ".json" at its end.
            if (it->is_directory(sec)) continue;
            std::string rel = p.lexically_relative(root_).generic_string();  // links are not resolved here: LoadAsset checks them
            // Drops the 5 characters of ".json": "Resources/Ships/Red.json" becomes
            // "Resources/Ships/Red".
            std::string assetPath = rel.substr(0, rel.size() - 5);
            if (UnderResources(assetPath, rp)) toLoad.push_back(assetPath);
        }
        if (ec) throw DataException(WithFolder("AssetDatabase: the assets folder cannot be searched: " + ec.message()));
    }
    // Directory order is unspecified; sorting makes the load order, and which bad file is reported
    // first, repeatable.
    std::sort(toLoad.begin(), toLoad.end());
    // One scope spans all the files, so a bad one also takes back those loaded before it in this
    // call.
    LoadScope scope(*this);
    // File names that break the path rules, such as one holding a backslash, are skipped;
    // LoadAsset would throw for them and fail the whole call.
    for (const auto& p : toLoad)
        if (IsSafePath(p)) LoadAsset(p);
    scope.Commit();
    std::vector<Asset*> out;
    // Collects from the map, not from toLoad, so assets registered in code are included and the
    // result is in path order.
    for (auto& [path, asset] : assets_)
        if (UnderResources(path, rp)) out.push_back(asset.get());
    // Found nothing without a folder to search: that is the program's omission, not the data's.
    if (out.empty() && root_.empty()) throw DataException("Resources/" + resourcesPath + ": " + kNoRootText);
    return out;
}

const std::vector<std::string>& AssetDatabase::BuildScenes() {
    if (buildScenes_) return *buildScenes_;
    std::vector<std::string> scenes;
    std::error_code ec;
    // As in FileExists, a dangling link counts as present, so it gives an error rather than an
    // empty scene list.
    if (!root_.empty() && fs::exists(fs::symlink_status(FileFor(kBuildScenesFile), ec))) {
        nlohmann::json doc = ReadJsonFile(kBuildScenesFile);
        LoadContext ctx(this, kBuildScenesFile);
        if (!doc.is_object()) ctx.Fail("expected an object {\"scenes\": [paths]}, got " + FieldReading::Describe(doc));
        FieldReading::CheckKeys(doc, ctx, {"scenes"}, "the build scene list");
        if (doc.contains("scenes")) {
            auto s = ctx.Enter("scenes");
            FieldReader<std::vector<std::string>>::Read(scenes, doc["scenes"], ctx);
            for (size_t i = 0; i < scenes.size(); ++i) {
                // Entering the index lets an error point at the entry itself, such as /scenes/2
                // for the third.
                auto e = ctx.Enter(i);
                ctx.CheckSceneRef(scenes[i]);
            }
        }
    }
    // Stored only after all entries pass, so a failed call is tried again in full next time. An
    // empty list is cached too, until SetRoot clears it.
    buildScenes_ = std::move(scenes);
    return *buildScenes_;
}

}  // namespace Vorland::Engine
