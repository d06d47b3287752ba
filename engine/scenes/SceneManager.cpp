// SceneManager: staged scene builds, their commit at the end of a frame, unloads, copies of templates.
#include "engine/scenes/SceneManager.hpp"
#include <algorithm>
#include <optional>
#include <nlohmann/json.hpp>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/scenes/SceneHost.hpp"

namespace Vorland::Engine {

// One queued load or unload. A load carries its objects, already built, in a staging scene of its
// own until Commit moves them out; an unload carries only a handle. builder is made over *staging
// and declared after it, so it is destroyed first.
struct SceneManager::Pending {
    enum class Kind { Load, Unload } kind = Kind::Load;
    std::string path;
    LoadSceneMode mode = LoadSceneMode::Single;
    int buildIndex = -1;
    std::unique_ptr<Scene> staging;
    std::unique_ptr<ObjectBuilder> builder;
    SceneHandle unload;
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
    // Covers a load that never reached Commit, through a throw in Prepare or the manager's end:
    // its built objects die here. After a commit the roots have left staging for the new scene.
    ~Pending() {
        if (staging) staging->DestroyAllObjects();
    }
};

// The asset database is made before this service, so it outlives it.
SceneManager::SceneManager(SceneHost& scenes, StageHost& stages, AssetDatabase& assets) : host_(scenes), stages_(stages), assets_(assets) {
    // The callback holds a bare this, so the stage entry must not outlive the manager; the id is
    // kept for the destructor to remove it.
    stageId_ = stages_.AddStage(FrameStage::EndOfFrame, [this] { OnEndOfFrame(); });
}

// Queued operations are dropped, not run: staged loads destroy their objects and their
// AsyncOperation is never completed.
SceneManager::~SceneManager() {
    pending_.clear();
    stages_.RemoveStage(stageId_);
}

const std::vector<std::unique_ptr<Scene>>& SceneManager::scenes() const { return host_.scenes(); }

std::unique_ptr<SceneManager::Pending> SceneManager::Prepare(const std::string& path, LoadSceneMode mode) {
    if (mode != LoadSceneMode::Single && mode != LoadSceneMode::Additive)
        throw ArgumentOutOfRangeException("mode", std::to_string(static_cast<int>(mode)), "SceneManager: unknown scene load mode");
    AssetDatabase& db = assets();
    std::string why;
    if (!AssetDatabase::IsSafePath(path, &why)) throw DataException(db.WithFolder("SceneManager: the scene path \"" + path + "\" " + why));
    auto p = std::make_unique<Pending>();
    p->path = path;
    p->mode = mode;
    AssetDatabase::LoadScope scope(db);
    Asset* a = db.LoadAsset(path);
    if (!a) throw DataException(db.WithFolder("SceneManager: there is no scene \"" + path + "\" (no file " + path + ".json under the assets folder)"));
    auto* sa = dynamic_cast<SceneAsset*>(a);
    if (!sa) throw DataException(db.WithFolder(path + ".json: the file is not a scene (its \"type\" is not \"Scene\")"));
    const auto& list = db.BuildScenes();
    if (auto it = std::find(list.begin(), list.end(), path); it != list.end()) p->buildIndex = static_cast<int>(it - list.begin());
    p->staging = std::make_unique<Scene>(path, 0);
    p->builder = std::make_unique<ObjectBuilder>(&db, *p->staging);
    LoadContext ctx(&db, sa->file());
    p->builder->BuildScene(*sa, ctx);
    ctx.RunFixups();
    p->builder->Finish();
    scope.Commit();
    return p;  // on any failure above, ~Pending destroys what was staged
}

// Makes a prepared load real. The order is fixed: old scenes go, the new scene is created and
// filled, it becomes active, and only then do its objects wake, so their moments see the complete
// scene and not a half-moved one.
Scene& SceneManager::Commit(Pending& p) {
    Scene* persistent = &host_.persistentScene();
    if (p.mode == LoadSceneMode::Single) {
        // Handles are collected first because DestroyScene changes the list being walked and runs
        // moments that may change it further. Each handle is then looked up afresh, and one whose
        // scene has already gone is skipped.
        std::vector<int> old;
        for (auto& s : host_.scenes())
            if (s.get() != persistent) old.push_back(s->handle());
        for (int h : old)
            for (auto& s : host_.scenes())
                if (s->handle() == h) {
                    host_.DestroyScene(*s);
                    break;
                }
    }
    // Asked before CreateScene, or the new scene would count itself. An additive load normally
    // leaves the active scene alone, but with only the persistent scene present the new one takes
    // that role.
    bool hadScene = std::any_of(host_.scenes().begin(), host_.scenes().end(), [&](auto& s) { return s.get() != persistent; });
    Scene& scene = host_.CreateScene(p.path);
    scene.setBuildIndex(p.buildIndex);
    std::vector<Ref<SceneObject>> roots;
    for (SceneObject* r : p.builder->roots()) {
        r->MoveToScene(&scene);
        roots.emplace_back(r);
    }
    if (p.mode == LoadSceneMode::Single || !hadScene) host_.setActiveScene(&scene);
    // A moment of one root may destroy a later one: only live roots are activated.
    for (auto& r : roots)
        if (r) p.builder->ActivateRoot(r.get());
    return scene;
}

Scene& SceneManager::LoadScene(const std::string& path, LoadSceneMode mode) {
    auto p = Prepare(path, mode);
    Scene& s = Commit(*p);
    // Completed only after Commit, when the objects are active. This path does not pass through
    // pending_, so operations queued earlier stay queued.
    p->op->Complete();
    return s;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
    auto p = Prepare(path, mode);
    // The caller's share is taken before p is moved into the queue.
    auto op = p->op;
    op->SetProgress(0.9f);  // read and built; activation waits for the end of the frame
    pending_.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene& scene, UnloadSceneOptions options) {
    if (&scene == &host_.persistentScene()) throw InvalidOperationException("SceneManager: the scene of objects kept across scenes cannot be unloaded");
    SceneHandle h(&scene);
    if (!h.IsValid()) throw ArgumentException("SceneManager: the scene \"" + scene.path() + "\" is not loaded and cannot be unloaded");
    return UnloadSceneAsync(h, options);
}

// Only checks and queues; the scene stays loaded until the end of the frame. Two unloads of one
// scene in the same frame are therefore both accepted.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const SceneHandle& scene, UnloadSceneOptions /*options*/) {
    Scene* s = scene.get();
    if (!s) throw ArgumentException("SceneManager: the scene \"" + scene.path() + "\" is not loaded and cannot be unloaded");
    if (s == &host_.persistentScene()) throw InvalidOperationException("SceneManager: the scene of objects kept across scenes cannot be unloaded");
    auto p = std::make_unique<Pending>();
    p->kind = Pending::Kind::Unload;
    p->path = scene.path();
    p->unload = scene;
    auto op = p->op;
    pending_.push_back(std::move(p));
    return op;
}

// Runs the queued operations in the order they were started. An unload whose handle no longer
// resolves, because an earlier load or unload in the batch took the scene, destroys nothing and
// still completes.
void SceneManager::OnEndOfFrame() {
    if (pending_.empty()) return;
    // Operations started while these complete wait for the next end of frame.
    auto batch = std::move(pending_);
    // A moved-from vector has no promised content, so it is emptied explicitly before new
    // operations are added to it.
    pending_.clear();
    for (size_t i = 0; i < batch.size(); ++i) {
        std::unique_ptr<Pending> p = std::move(batch[i]);
        try {
            if (p->kind == Pending::Kind::Load) {
                Commit(*p);
            } else if (Scene* s = p->unload.get()) {
                host_.DestroyScene(*s);
            }
            p->op->Complete();
        } catch (...) {
            // The failed operation is reported by the frame loop; the ones after it stay queued.
            pending_.insert(pending_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i + 1)),
                            std::make_move_iterator(batch.end()));
            // With three operations and a throw in the second, the third goes to the front of
            // pending_, ahead of any started during this batch. The second is dropped without
            // being completed.
            throw;
        }
    }
}

Scene* SceneManager::GetSceneByPath(const std::string& path) const { return host_.FindSceneByPath(path); }

Scene& SceneManager::GetActiveScene() const { return host_.activeScene(); }

void SceneManager::SetActiveScene(Scene& scene) {
    if (!SceneHandle(&scene).IsValid()) throw ArgumentException("SceneManager: the scene \"" + scene.path() + "\" is not loaded and cannot become active");
    host_.setActiveScene(&scene);
}

int SceneManager::sceneCount() const {
    Scene* persistent = &host_.persistentScene();
    // isLoaded leaves out scenes that are still listed but on their way out.
    return static_cast<int>(std::count_if(host_.scenes().begin(), host_.scenes().end(), [&](auto& s) { return s.get() != persistent && s->isLoaded(); }));
}

std::string SceneManager::GetScenePathByBuildIndex(int buildIndex) const {
    const auto& list = assets().BuildScenes();
    // With three build scenes the valid indices are 0 to 2; -1 and 3 both give an empty path.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) return {};
    return list[static_cast<size_t>(buildIndex)];
}

int SceneManager::sceneCountInBuildSettings() const { return static_cast<int>(assets().BuildScenes().size()); }

SceneObject* SceneManager::Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return Copy(original, parent, &position, &rotation);
}

SceneObject* SceneManager::Instantiate(const ObjectTemplate& original, Transform* parent) { return Copy(original, parent, nullptr, nullptr); }

SceneObject* SceneManager::Copy(const ObjectTemplate& original, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    if (parent && !parent->IsAlive()) throw ArgumentException("SceneManager::Instantiate: the parent has been destroyed");
    Scene staging("(instantiating)", 0);
    AssetDatabase& db = assets();
    ObjectBuilder b(&db, staging);
    SceneObject* root = nullptr;
    try {
        AssetDatabase::LoadScope scope(db);
        LoadContext ctx(&db, original.file());
        {
            std::optional<LoadContext::Scope> s;
            if (!original.rootKey().empty()) s.emplace(ctx.Enter(original.rootKey()));
            // Read once into a plan, then each copy is built from it without a walk of the JSON.
            if (!original.planned()) original.setPlan(ObjectBuilder::MakePlan(original.root(), ctx));
            root = original.plan() ? b.BuildFromPlan(*original.plan(), ctx, nullptr) : b.Build(original.root(), ctx, nullptr);
        }
        ctx.RunFixups();
        b.Finish();
        Scene* target = parent ? parent->sceneObject().scene() : &GetActiveScene();
        if (!target) throw ArgumentException("SceneManager::Instantiate: the parent belongs to no loaded scene");
        scope.Commit();
        if (!original.root().contains("name") && !original.name().empty()) root->setName(original.name());
        root->MoveToScene(target);
    } catch (...) {
        staging.DestroyAllObjects();
        throw;
    }
    // Still inactive here: parenting and posing run no moments; activation runs them, in hierarchy order.
    if (parent) root->transform().SetParent(parent, false);
    if (position) {
        root->transform().setPosition(*position);
        root->transform().setRotation(*rotation);
    }
    b.ActivateRoot(root);
    return root;
}

// Decides whether a search may return c. The walk climbs to the root, since only the root's scene
// is asked for.
bool SceneManager::Findable(const Component& c, bool includeInactive) const {
    if (!c.IsAlive()) return false;
    const SceneObject& o = c.sceneObject();
    if (!includeInactive && !o.activeInHierarchy()) return false;
    const Transform* t = &o.transform();
    for (; t->parent(); t = t->parent())
        if (!t->sceneObject().IsAlive()) return false;
    const SceneObject& root = t->sceneObject();
    if (!root.IsAlive()) return false;
    const Scene* s = root.scene();
    if (!s || !s->isLoaded()) return false;
    // Staging scenes are made here and not by the host, so they are missing from this list and
    // objects still being built are not found.
    for (auto& loaded : host_.scenes())
        if (loaded.get() == s) return true;
    return false;
}

namespace {
// The places of objects among their siblings and of roots among their scene's objects. A search
// that returns many components (every food of a level) would otherwise look each one up in lists
// as long as itself, quadratic in the count; for many, the sibling lists involved are indexed once
// per search into a sorted table (one allocation, no node per entry) and looked up by halving. A
// root knows its own slot in its scene, so roots need no table.
class Places {
public:
    Places(const std::vector<Component*>& found, bool indexed) : indexed_(indexed) {
        if (!indexed_) return;
        std::vector<const Transform*> parents;
        for (const Component* c : found)
            for (const Transform* t = &c->sceneObject().transform(); t->parent(); t = t->parent()) parents.push_back(t->parent());
        Unique(parents);
        for (const Transform* parent : parents) {
            const auto& siblings = parent->children();
            for (size_t i = 0; i < siblings.size(); ++i) sibling_.push_back({siblings[i], static_cast<uint32_t>(i)});
        }
        std::sort(sibling_.begin(), sibling_.end());
    }
    uint32_t Sibling(const Transform* parent, const Transform* child) const {
        const auto& siblings = parent->children();
        if (!indexed_) return static_cast<uint32_t>(std::find(siblings.begin(), siblings.end(), child) - siblings.begin());
        return Find(sibling_, child, static_cast<uint32_t>(siblings.size()));
    }
    // A root's place among its scene's objects: the slot it holds there, read without closing the
    // scene's empty slots (which keep the order, so the order of two roots is the same either way).
    static uint32_t Object(const Scene& scene, const SceneObject& root) {
        const size_t at = scene.SlotOf(root);
        return at == Scene::kNoSlot ? UINT32_MAX : static_cast<uint32_t>(at);
    }

private:
    using Table = std::vector<std::pair<const void*, uint32_t>>;
    template <class T>
    static void Unique(std::vector<T>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }
    static uint32_t Find(const Table& table, const void* key, uint32_t missing) {
        auto it = std::lower_bound(table.begin(), table.end(), key, [](const auto& e, const void* k) { return e.first < k; });
        return it != table.end() && it->first == key ? it->second : missing;
    }
    bool indexed_;
    Table sibling_;
};

// Where a findable component sits: its scene's place among the runtime's scenes, its root's place
// among the scene's objects (roots keep their order of creation there), the index of each object
// below among its siblings (plus one), then 0 and its own index among its object's components (an
// object's components come before its children's). Appended to `keys`.
void AppendPlace(const Component& c, const std::vector<std::unique_ptr<Scene>>& scenes, const Places& places, std::vector<uint32_t>& keys) {
    const size_t start = keys.size();
    const SceneObject& o = c.sceneObject();
    const auto& comps = o.components();
    uint32_t own = 0;
    while (own < comps.size() && comps[own].get() != &c) ++own;
    keys.push_back(own);
    keys.push_back(0);
    const Transform* t = &o.transform();
    for (; const Transform* parent = t->parent(); t = parent) keys.push_back(places.Sibling(parent, t) + 1);
    const SceneObject& root = t->sceneObject();
    keys.push_back(places.Object(*root.scene(), root));
    uint32_t sceneAt = 0;
    while (sceneAt < scenes.size() && scenes[sceneAt].get() != root.scene()) ++sceneAt;
    keys.push_back(sceneAt);
    std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(start), keys.end());
}
}  // namespace

void SceneManager::SortInSceneOrder(std::vector<Component*>& found) const {
    if (found.size() < 2) return;
    const auto& scenes = host_.scenes();
    const Places places(found, found.size() > 16);
    std::vector<uint32_t> keys;
    struct Entry {
        size_t begin, end;
        Component* c;
    };
    std::vector<Entry> entries;
    entries.reserve(found.size());
    for (Component* c : found) {
        size_t b = keys.size();
        AppendPlace(*c, scenes, places, keys);
        entries.push_back({b, keys.size(), c});
    }
    auto before = [&](const Entry& x, const Entry& y) {
        return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(x.begin), keys.begin() + static_cast<std::ptrdiff_t>(x.end),
                                            keys.begin() + static_cast<std::ptrdiff_t>(y.begin), keys.begin() + static_cast<std::ptrdiff_t>(y.end));
    };
    // Components are listed in the order they were made, which for a loaded scene is its order
    // already: then one pass says so.
    if (std::is_sorted(entries.begin(), entries.end(), before)) return;
    std::sort(entries.begin(), entries.end(), before);
    for (size_t i = 0; i < entries.size(); ++i) found[i] = entries[i].c;
}

// Sorts the whole list in place to get one element; null when the search found nothing.
Component* SceneManager::FirstInSceneOrder(std::vector<Component*>& found) const {
    if (found.empty()) return nullptr;
    SortInSceneOrder(found);
    return found.front();
}

}  // namespace Vorland::Engine

