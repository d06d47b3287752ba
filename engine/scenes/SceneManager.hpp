// SceneManager: loading and unloading scenes from designer data, copying object templates, and
// searching the loaded scenes for components.
//
// A per-run service, made by the runtime at its start and handed the run's scene list (SceneHost),
// the frame stages and the asset database. A scene is the file
// "<path>.json" under the assets folder ({"type": "Scene", "objects": [...]}, see ObjectBuilder).
//
// LoadSceneAsync reads and builds the scene inside the call, with every object inactive, so bad data
// throws DataException at once and leaves nothing behind. The operation completes at the end of a
// later frame (the EndOfFrame stage), never inside the call: in single mode every loaded scene except
// the one of objects kept across scenes is destroyed first (their deactivation and destruction
// moments run), then the new scene is added, becomes the active scene, and its objects reach their
// creation and activation moments in hierarchy order; then the operation's completion callbacks run.
// Operations complete in the order they were started. Unloads complete at an end of frame too.
#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/routines/AsyncOperation.hpp"
#include "engine/scenes/LoadSceneMode.hpp"
#include "engine/scenes/SceneHandle.hpp"

namespace Vorland::Engine {

class AssetDatabase;
class ObjectBuilder;
class SceneHost;
class StageHost;

class SceneManager {
public:
    SceneManager(SceneHost& scenes, StageHost& stages, AssetDatabase& assets);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Loads and activates a scene inside the call (for the host's first scene). The start-up hooks
    // are the host's to run before this (HeadlessHost::Boot); loading never runs them, so engine-level
    // runs stay free of whatever the layers above hook in. Returns the new scene. Not for use from a
    // moment of a scene that a single-mode load replaces (that scene dies inside the call): use
    // LoadSceneAsync there.
    Scene& LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
    // Destroys the scene's objects and forgets the scene at the end of the frame. The scene of
    // objects kept across scenes cannot be unloaded (InvalidOperationException); a scene that is not
    // loaded is an ArgumentException.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene& scene, UnloadSceneOptions options = UnloadSceneOptions::None);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const SceneHandle& scene, UnloadSceneOptions options = UnloadSceneOptions::None);

    // The first loaded scene with that path, or nullptr.
    Scene* GetSceneByPath(const std::string& path) const;
    Scene& GetActiveScene() const;
    void SetActiveScene(Scene& scene);
    // Loaded scenes, the one of objects kept across scenes excluded.
    int sceneCount() const;
    // Every scene of the run in order of creation (the one of objects kept across scenes, and
    // scenes being unloaded, included).
    const std::vector<std::unique_ptr<Scene>>& scenes() const;

    // The path at that position of BuildScenes.json; empty when there is no scene there.
    std::string GetScenePathByBuildIndex(int buildIndex) const;
    int sceneCountInBuildSettings() const;

    // A copy of the template at a world position and rotation, under `parent` (nullptr: a root of the
    // active scene; else in the parent's scene). An active copy's creation and activation moments run
    // inside the call. Bad template data throws DataException and leaves nothing behind.
    SceneObject* Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // The same at the template's own pose (local to `parent` when given).
    SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);

    // Changes whenever a search below may answer differently other than by a found component's
    // destruction or activity: a caller may keep an answer (as Refs) while this stays the same.
    static uint64_t searchVersion() { return Component::membershipVersion() + Transform::hierarchyVersion(); }
    // The same for a search for T alone: taken when an answer is made, current() while no change
    // that could alter a search for T has happened since: the shared version and the versions of
    // the types that are a T (or that cannot be told yet) stay put, and no empty list of a type
    // not known yet gained a member that turns out to be a T. A kept answer for Food then lives
    // on while dollars and particles come and go.
    template <class T>
    class TypeSearchMark {
    public:
        static TypeSearchMark Now() {
            TypeSearchMark m;
            m.shared_ = Component::sharedSearchVersion();
            m.fills_ = Component::fillVersion();
            m.checked_ = Component::membershipVersion();
            const auto& lists = Component::ListsByType();
            const auto& isT = detail::TypeTagTable<std::remove_cv_t<T>>();
            for (size_t k = 0; k < lists.size(); ++k) {
                const auto tag = static_cast<uint32_t>(k);
                const signed char is = k < isT.size() ? isT[k] : -1;
                if (is == 0) continue;
                // An empty list of a type not known yet is asked when it gains a member (fillVersion).
                if (is < 0 && lists[k].empty()) m.unknown_.push_back(tag);
                else m.types_.push_back({tag, Component::typeVersion(tag)});
            }
            return m;
        }
        bool current() {
            // Every change counted here also moves the membership version: unmoved, nothing to look at.
            if (checked_ == Component::membershipVersion()) return true;
            if (shared_ != Component::sharedSearchVersion()) return false;
            for (const auto& [tag, at] : types_)
                if (Component::typeVersion(tag) != at) return false;
            if (fills_ == Component::fillVersion()) {
                checked_ = Component::membershipVersion();
                return true;
            }
            // Some list gained its first member: one of the unknown ones may hold a T now.
            const auto& lists = Component::ListsByType();
            for (size_t u = 0; u < unknown_.size();) {
                const auto& list = lists[unknown_[u]];
                if (list.empty()) {
                    ++u;
                    continue;
                }
                auto live = std::find_if(list.begin(), list.end(), [](const Component* c) { return c->IsAlive(); });
                if (live == list.end() || IsA<T>(**live)) return false;
                unknown_[u] = unknown_.back();  // not a T: its members never matter
                unknown_.pop_back();
            }
            fills_ = Component::fillVersion();
            checked_ = Component::membershipVersion();
            return true;
        }

    private:
        uint64_t shared_ = 0;  // 0: never taken
        uint64_t fills_ = 0;
        uint64_t checked_ = 0;  // the membership version when last found current
        std::vector<std::pair<uint32_t, uint64_t>> types_;
        std::vector<uint32_t> unknown_;
    };

    // The first component of type T in the loaded scenes (scene order, then hierarchy order);
    // components of inactive objects only when asked.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        Component* c = FirstInSceneOrder(Gather<T>(includeInactive));
        return TagCast<T>(c);
    }
    // Every such component, in the same order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<Component*>& found = Gather<T>(includeInactive);
        SortInSceneOrder(found);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(TagCast<T>(c));
        return out;
    }

    // Releases assets that nothing references. Assets are handed out as plain pointers, which
    // cannot be counted, so this keeps every asset for now.
    void UnloadUnusedAssets() {}

private:
    struct Pending;
    // The components of type T that a search may return (unordered), in scratch storage that the
    // next search reuses. Only the per-type lists whose type is a T are visited; whether a type is
    // one is its type tag's entry (IsA), found once per list with one of its live members.
    template <class T>
    std::vector<Component*>& Gather(bool includeInactive) const {
        const auto& lists = Component::ListsByType();
        auto& isT = detail::TypeTagTable<std::remove_cv_t<T>>();
        if (isT.size() < lists.size()) isT.resize(lists.size(), -1);
        found_.clear();
        for (size_t k = 0; k < lists.size(); ++k) {
            const auto& list = lists[k];
            if (list.empty() || isT[k] == 0) continue;
            if (isT[k] < 0) {
                auto live = std::find_if(list.begin(), list.end(), [](const Component* c) { return c->IsAlive(); });
                if (live == list.end() || !IsA<T>(**live)) continue;
            }
            for (Component* c : list)
                if (Findable(*c, includeInactive)) found_.push_back(c);
        }
        return found_;
    }
    // Alive, on an object of a loaded scene whose ancestors are all alive, and active in the
    // hierarchy unless inactive ones are asked for.
    bool Findable(const Component& c, bool includeInactive) const;
    // Scene order (as the runtime lists its scenes), then hierarchy order (roots in order of
    // creation, depth first, an object's components in order of attachment).
    void SortInSceneOrder(std::vector<Component*>& found) const;
    Component* FirstInSceneOrder(std::vector<Component*>& found) const;
    std::unique_ptr<Pending> Prepare(const std::string& path, LoadSceneMode mode);
    Scene& Commit(Pending& p);
    SceneObject* Copy(const ObjectTemplate& original, Transform* parent, const Vector3* position, const Quaternion* rotation);
    void OnEndOfFrame();
    AssetDatabase& assets() const { return assets_; }

    SceneHost& host_;
    StageHost& stages_;
    AssetDatabase& assets_;
    int stageId_ = 0;
    std::vector<std::unique_ptr<Pending>> pending_;
    mutable std::vector<Component*> found_;
};

}  // namespace Vorland::Engine
