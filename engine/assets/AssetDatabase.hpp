// AssetDatabase: the run's designer data, read lazily from JSON files under the assets folder.
//
// One asset per file; an asset's path is its file's path under the assets folder without ".json"
// ("Resources/ModuleRegistry" is Resources/ModuleRegistry.json). A file is an object whose "type" is
// a registered asset type (its other members are that type's fields), "Scene" (with "objects") or
// "ObjectTemplate" (with "root"). The build's scene list is BuildScenes.json: {"scenes": [paths]}.
//
// A per-run service, made by the runtime at its start. Loaded assets live as long as the
// service. Paths are checked before any file is touched: a path with "..", "." or empty segments, a
// backslash, or an absolute path is refused, and so is a file whose real location (symbolic links
// resolved) lies outside the assets folder; each refusal is a DataException.
//
// Loading is all or nothing: bad data throws one DataException naming the file, the JSON pointer of
// the bad value and what is wrong, and every asset that the failed load had registered (including
// assets it referenced and loaded for the first time) is removed again. Every such error ends with
// the absolute folder the data was read from, once: "Scenes/Level1.json: /objects/2: what is wrong
// (assets folder /home/me/game/assets)", so a program that read another folder than meant says so.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>
#include <nlohmann/json_fwd.hpp>
#include "engine/assets/Asset.hpp"

namespace Vorland::Engine {

// How many asset files one load may pass through (each referring to the next) before it is refused.
inline constexpr size_t kMaxAssetNesting = 32;
// The largest designer file read, and the most objects (children included) one scene may hold.
inline constexpr std::uintmax_t kMaxDesignerFileBytes = 16u * 1024 * 1024;
inline constexpr size_t kMaxSceneObjects = 100000;

class AssetDatabase {
public:
    AssetDatabase();
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The assets folder, named by the program that owns the assets (there is no default). Assets already
    // loaded from files are forgotten (they stay alive, so references to them stay valid); assets
    // registered in code stay registered. Throws DataException when the folder does not exist.
    void SetRoot(std::filesystem::path assetsDir);
    const std::filesystem::path& root() const { return root_; }
    // `message` with " (assets folder <absolute root>)" after it: unchanged when no folder is set or
    // the message already names one (an error passed on from a nested load).
    std::string WithFolder(std::string message) const;

    // Registers an asset built in code under `path`; throws DataException for an unsafe path and
    // InvalidOperationException when the path is taken.
    Asset* Register(std::unique_ptr<Asset> asset, std::string path);

    // Every asset of type T at `resourcesPath` under any folder named Resources: the asset
    // <anything>/Resources/<resourcesPath> itself, or every asset inside the folder
    // <anything>/Resources/<resourcesPath>/. Ordered by asset path.
    template <class T>
    std::vector<T*> LoadAll(const std::string& resourcesPath) {
        std::vector<T*> out;
        for (Asset* a : LoadAllAssets(resourcesPath))
            if (T* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    // The asset at `assetPath` when it is a T; nullptr when no such asset exists or it is not a T.
    template <class T>
    T* Load(const std::string& assetPath) {
        return dynamic_cast<T*>(LoadAsset(assetPath));
    }

    // Untyped forms of the two above.
    Asset* LoadAsset(const std::string& assetPath);
    std::vector<Asset*> LoadAllAssets(const std::string& resourcesPath);

    // The scene paths of BuildScenes.json in build order (empty without the file). Every listed
    // scene must have its file; a missing one is a DataException.
    const std::vector<std::string>& BuildScenes();

    // Whether an asset is registered (loaded from its file or registered in code) at `assetPath`.
    bool IsRegistered(const std::string& assetPath) const { return assets_.count(assetPath) != 0; }
    // Whether `assetPath` + ".json" exists under the assets folder (throws as Load does for bad paths).
    bool FileExists(const std::string& assetPath) const;
    // Whether the asset is being loaded right now (a reference to it would be circular).
    bool IsLoading(const std::string& assetPath) const;
    // A path as assets are named: relative, "/"-separated, no "." / ".." / empty segments, no
    // backslash or NUL. On refusal `why` says what is wrong (when given).
    static bool IsSafePath(const std::string& path, std::string* why = nullptr);

    // Scenes named by scene references in the data read so far ({"scene": path}), in path order.
    const std::set<std::string>& ReferencedScenes() const { return referencedScenes_; }
    void NoteSceneReference(const std::string& scenePath) { referencedScenes_.insert(scenePath); }

    // Parses the file at `relativeFile` (with extension) under the assets folder. Malformed JSON is
    // a DataException naming the file with the line and column.
    nlohmann::json ReadJsonFile(const std::string& relativeFile) const;
    // The same document, shared rather than copied: a file is parsed once and its document kept
    // while the file stays unchanged (same size and time of last change), so the start-up check, a
    // level's load for play and the watch's look at a changed file each read it without a parse or
    // a copy. A changed file is parsed again; a document handed out before stays as it was.
    std::shared_ptr<const nlohmann::json> ReadJsonDocument(const std::string& relativeFile) const;

    // All or nothing across several loads: assets registered while the outermost scope is open are
    // removed again unless it is committed.
    class LoadScope {
    public:
        explicit LoadScope(AssetDatabase& db);
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
        void Commit() { committed_ = true; }

    private:
        AssetDatabase& db_;
        bool committed_ = false;
    };

private:
    std::filesystem::path FileFor(const std::string& relativeFile) const;
    void CheckInside(const std::filesystem::path& file, const std::string& shownAs) const;
    std::unique_ptr<Asset> ReadAsset(const std::string& file);
    void Add(std::unique_ptr<Asset> asset, const std::string& path);

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    std::map<std::string, std::unique_ptr<Asset>> assets_;
    std::set<std::string> fromFiles_;                 // paths of assets read from files
    std::vector<std::unique_ptr<Asset>> retired_;
    std::vector<std::string> loading_;
    std::vector<std::string> addedInScope_;
    int scopeDepth_ = 0;
    std::optional<std::vector<std::string>> buildScenes_;
    std::set<std::string> referencedScenes_;
};

}  // namespace Vorland::Engine
