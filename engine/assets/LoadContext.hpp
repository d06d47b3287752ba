// LoadContext: where a designer-data reader is (file, JSON pointer), the file's object ids, and the
// reference fixups that wait until the whole file is built.
//
// Every error while reading goes through Fail, so each one names the file (its path under the assets
// folder), the place inside it as a JSON pointer ("/objects/2/components/0/movementSpeed"), what
// is wrong and the absolute assets folder. References to objects of the same file ({"ref": id})
// are recorded with Defer and resolved by RunFixups once every object of the file exists; a fixup
// keeps the pointer of the place that asked for it, so its errors name that place. Asset
// references ({"asset": path}) load at once.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Vorland::Engine {

enum class TypeKind;  // TypeRegistry.hpp

class Asset;
class AssetDatabase;
class Object;
class SceneObject;

class LoadContext {
public:
    // `file` is the path of the file under the assets folder ("Scenes/Level1.json"); `db` may be
    // null for data that names no assets.
    LoadContext(AssetDatabase* db, std::string file);
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    const std::string& file() const { return file_; }
    // The JSON pointer of the value being read ("" for the whole document).
    std::string pointer() const;
    // "file: /pointer" (or "file" alone at the document's root).
    std::string Where() const;

    // Enters an object member or an array element for the scope's lifetime.
    class Scope {
    public:
        explicit Scope(LoadContext& c) : ctx_(&c) {}
        Scope(Scope&& o) noexcept : ctx_(o.ctx_) { o.ctx_ = nullptr; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope() {
            if (ctx_) ctx_->path_.pop_back();
        }

    private:
        LoadContext* ctx_;
    };
    [[nodiscard]] Scope Enter(std::string_view key);
    [[nodiscard]] Scope Enter(size_t index);

    // Throws DataException "file: /pointer: what", followed by the absolute assets folder when the
    // data comes from one (AssetDatabase::WithFolder).
    [[noreturn]] void Fail(const std::string& what) const;

    // Object ids of this file. A second use of the same id fails here.
    void AddId(const std::string& id, SceneObject* object);
    SceneObject* FindId(const std::string& id) const;
    const std::unordered_map<std::string, SceneObject*>& ids() const { return ids_; }

    // Runs `fixup` in RunFixups, with the pointer of this moment restored.
    void Defer(std::function<void(LoadContext&)> fixup);
    // Runs and clears the fixups in the order they were deferred; the first failure propagates.
    void RunFixups();

    // Resolves {"ref": id, "component"?: name} to an object that `accepts` takes: the scene object
    // itself, its transform, or (with a component name) the first component of that registered type,
    // (without) the first component that `accepts` takes. `wanted` names the accepted type in errors.
    Object* ResolveRef(const std::string& id, const std::string* componentName, const std::function<bool(Object*)>& accepts,
                       const std::string& wanted);

    // The asset at `path` for a reference written at the current place; fails (naming this place)
    // when the path is unsafe, names no asset, or points back at an asset still being loaded.
    Asset& LoadAssetRef(const std::string& path);
    // Fails unless `path` names a scene file under the assets folder.
    void CheckSceneRef(const std::string& path);
    AssetDatabase* assets() const { return db_; }
    // What follows "unknown type \"name\"" in an error: the nearest registered names of `kind`.
    std::string UnknownTypeHint(const std::string& name, std::optional<TypeKind> kind) const;

private:
    AssetDatabase* db_;
    std::string file_;
    std::vector<std::string> path_;
    std::unordered_map<std::string, SceneObject*> ids_;
    struct Fixup {
        std::vector<std::string> path;
        std::function<void(LoadContext&)> fn;
    };
    std::vector<Fixup> fixups_;
};

// A readable name of a C++ type for messages: its registered name when it has one, else its
// demangled C++ name.
std::string ReadableTypeName(const std::type_info& t);

}  // namespace Vorland::Engine
