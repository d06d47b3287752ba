// LoadContext: pointers, failures, the id table, fixups and reference resolution of one file.
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeNameText.hpp"

namespace Vorland::Engine {

std::string ReadableTypeName(const std::type_info& t) {
    if (const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(t))) return info->name;
    return DemangledName(t.name());
}

LoadContext::LoadContext(AssetDatabase* db, std::string file) : db_(db), file_(std::move(file)) {}

// Segments are stored raw and escaped here, so a key "a/b" under objects and 2 gives
// "/objects/2/a~1b". An empty key still adds its "/", which keeps it distinct from the document's
// root.
std::string LoadContext::pointer() const {
    std::string out;
    for (const auto& seg : path_) {
        out += '/';
        for (char c : seg) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
    }
    return out;
}

std::string LoadContext::Where() const {
    std::string p = pointer();
    return p.empty() ? file_ : file_ + ": " + p;
}

// The segment is pushed before the Scope exists, and each Scope pops exactly one segment from the
// end. Scopes must therefore end in the reverse order of their making, as block nesting gives.
LoadContext::Scope LoadContext::Enter(std::string_view key) {
    path_.emplace_back(key);
    return Scope(*this);
}

LoadContext::Scope LoadContext::Enter(size_t index) {
    path_.push_back(std::to_string(index));
    return Scope(*this);
}

void LoadContext::Fail(const std::string& what) const {
    const std::string message = Where() + ": " + what;
    throw DataException(db_ ? db_->WithFolder(message) : message);
}

// The table holds plain pointers and owns nothing. On a repeated id the first object stays in the
// table, since emplace changes nothing then.
void LoadContext::AddId(const std::string& id, SceneObject* object) {
    if (id.empty()) Fail("an object id must not be empty");
    if (!ids_.emplace(id, object).second) Fail("the id \"" + id + "\" is used by another object of this file");
}

SceneObject* LoadContext::FindId(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void LoadContext::Defer(std::function<void(LoadContext&)> fixup) { fixups_.push_back({path_, std::move(fixup)}); }

void LoadContext::RunFixups() {
    // The list is taken out first because a fixup gets this context and may call Defer. Such a
    // late fixup lands in the emptied list and waits for another RunFixups call.
    auto fixups = std::move(fixups_);
    fixups_.clear();
    auto saved = path_;
    // Puts the caller's path back even when a fixup throws. Scopes still open further up each pop
    // one segment afterwards, so the path must be as they left it.
    struct Restore {
        LoadContext* c;
        std::vector<std::string> p;
        ~Restore() { c->path_ = std::move(p); }
    } restore{this, std::move(saved)};
    for (auto& f : fixups) {
        path_ = f.path;
        f.fn(*this);
    }
}

Object* LoadContext::ResolveRef(const std::string& id, const std::string* componentName, const std::function<bool(Object*)>& accepts,
                                const std::string& wanted) {
    SceneObject* so = FindId(id);
    if (!so) Fail("the reference \"" + id + "\" names no object of this file");
    // With a component name the search stops at the first component of that type, and `accepts`
    // then judges only that one: a second component of the type is not tried.
    if (componentName) {
        Object* found = nullptr;
        if (*componentName == "Vorland.Engine.Transform" || *componentName == "Transform") {
            found = &so->transform();
        } else {
            const TypeInfo* info = TypeRegistry::Instance().Find(*componentName);
            if (!info || info->kind != TypeKind::Component || !info->cast) Fail("unknown component type \"" + *componentName + "\"" + UnknownTypeHint(*componentName, TypeKind::Component));
            for (auto& c : so->components())
                if (info->cast(c.get())) {
                    found = c.get();
                    break;
                }
            if (!found) Fail("the object \"" + id + "\" has no " + *componentName + " component");
        }
        if (!accepts(found)) Fail("the " + *componentName + " component of \"" + id + "\" is not a " + wanted);
        return found;
    }
    // Without a component name the object itself wins over its components, so data needs
    // "component" only when the first match is not the one meant.
    if (accepts(so)) return so;
    for (auto& c : so->components())
        if (accepts(c.get())) return c.get();
    Fail("the object \"" + id + "\" has no component of type " + wanted);
}

Asset& LoadContext::LoadAssetRef(const std::string& path) {
    if (!db_) Fail("an asset reference cannot be read here");
    std::string why;
    if (!AssetDatabase::IsSafePath(path, &why)) Fail("the asset path \"" + path + "\" " + why);
    // Tested before LoadAsset, so a circle is reported at the reference that closes it.
    if (db_->IsLoading(path)) Fail("the asset \"" + path + "\" refers back to itself (circular reference)");
    Asset* a = nullptr;
    try {
        a = db_->LoadAsset(path);
    } catch (const DataException& e) {
        // The referenced file's own error, with the place of the reference in front of it. Through a
        // chain of files only the first reference and the file at fault are named, so the message
        // stays one line long however deep the chain.
        const std::string inner = e.what();
        // Say A refers to B, B to C, and C is broken. B's error reads: B.json: /x: the asset "C"
        // cannot be loaded: C.json: /y: bad. The last match and the ": " after it leave "C.json:
        // /y: bad", which goes behind A's place and B's name. Both throws bypass Fail, so this
        // level adds no assets folder to the text.
        if (auto at = inner.rfind("\" cannot be loaded"); at != std::string::npos)
            if (auto colon = inner.find(": ", at); colon != std::string::npos)
                throw DataException(Where() + ": the asset \"" + path + "\" cannot be loaded (through further assets): " + inner.substr(colon + 2));
        throw DataException(Where() + ": the asset \"" + path + "\" cannot be loaded: " + inner);
    }
    if (!a) Fail("the asset reference \"" + path + "\" names no asset (no file " + path + ".json under the assets folder)");
    return *a;
}

// The scene file only has to exist and is not loaded here, so two scenes may name each other. Only
// a path that passed the checks is noted.
void LoadContext::CheckSceneRef(const std::string& path) {
    if (!db_) Fail("a scene reference cannot be read here");
    std::string why;
    if (!AssetDatabase::IsSafePath(path, &why)) Fail("the scene path \"" + path + "\" " + why);
    if (!db_->FileExists(path)) Fail("the scene reference \"" + path + "\" names no scene (no file " + path + ".json under the assets folder)");
    db_->NoteSceneReference(path);
}

std::string LoadContext::UnknownTypeHint(const std::string& name, std::optional<TypeKind> kind) const {
    std::string hint;
    auto near = TypeRegistry::Instance().NearestNames(name, kind);
    // Each step closes the quote of the name before it, and the last quote is closed after the
    // loop. Names a, b, c give: ; did you mean "a", "b" or "c"? With no near name the hint stays
    // empty.
    for (size_t i = 0; i < near.size(); ++i) hint += (i == 0 ? "; did you mean \"" : i + 1 == near.size() ? "\" or \"" : "\", \"") + near[i];
    if (!near.empty()) hint += "\"?";
    return hint;
}

}  // namespace Vorland::Engine
