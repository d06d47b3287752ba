// SceneObject: an object of a scene with its active flag, tag, layer, transform and components.
#pragma once
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace Vorland::Engine {

class Scene;

class SceneObject final : public Object {
public:
    // Creates an active object in the active scene (or the given one), at the root.
    static SceneObject* Create(std::string name, Scene* scene = nullptr);
    ~SceneObject() override;
    // Scene objects come and go by the thousand (pickups, effects): their storage is kept for reuse.
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n) noexcept;

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active here and in every ancestor.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation moments run inside the call for the whole subtree.
    void SetActive(bool active);

    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    // Adds a component; on an active object its creation and activation run inside the call.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) BehaviourMoments::Record(*raw);
        Attach(std::move(c));
        return raw;
    }
    // Attaches a component built elsewhere (the asset loader does this).
    void Attach(std::unique_ptr<Component> c, bool runMoments = true);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (c->IsAlive())
                if (T* t = TagCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->IsAlive())
                if (T* t = TagCast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_->children())
            if (auto* t = ch->sceneObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->transform_->parent() ? &o->transform_->parent()->sceneObject() : nullptr)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Moves this root object into the scene that survives scene loads.
    void KeepAcrossScenes();

    // Engine internals.
    // An object with its own active flag off, adopted by `scene` at the root: nothing of it runs
    // until it is switched on (the object builder makes every object so).
    static SceneObject* CreateInactive(std::string name, Scene& scene);
    void MoveToScene(Scene* s);
    void RunCreateIfActive();

private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;
    friend class Object;
    SceneObject();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_->children()) ch->sceneObject().CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActivity(bool runMoments);
    void RunDestroyTree();
    void OnEngineDestroy() override;

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    size_t sceneSlot_ = 0;  // its place in scene_'s object list
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return owner_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

}  // namespace Vorland::Engine
