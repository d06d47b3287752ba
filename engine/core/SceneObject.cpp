// SceneObject: creation, component attachment, activity propagation and destruction of a subtree.
#include "engine/core/SceneObject.hpp"
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <string>
#include "engine/core/BlockPool.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/Scene.hpp"

namespace Vorland::Engine {

namespace {
// Activation, deactivation and destruction go on through every moment of a subtree even when one
// throws: the first error is kept for the caller, later ones are logged, so no object is left half
// switched or half destroyed.
void Keep(std::exception_ptr& first, const SceneObject& o) {
    // Must be called from inside a catch block: both current_exception and the bare throw below
    // need an exception being handled.
    if (!first) {
        first = std::current_exception();
        return;
    }
    std::string message = "SceneObject: another error in the moments of '" + o.name() + "'";
    try {
        // Rethrown only to reach its text by type; both handlers below catch it, so it does not
        // leave this function.
        throw;
    } catch (const std::exception& e) {
        message += std::string(": ") + e.what();
    } catch (...) {
        message += ".";
    }
    if (LifecycleHost* host = LifecycleHost::TryCurrent()) host->ReportError(message);
    else std::fprintf(stderr, "%s\n", message.c_str());
}

// A snapshot of refs to a list that moments may change while it is walked: on the stack for the
// usual few entries (an object's components, its children), on the heap beyond that.
template <class T>
class RefSnapshot {
public:
    template <class It>
    RefSnapshot(It begin, It end) : size_(static_cast<size_t>(end - begin)) {
        Ref<T>* at = reinterpret_cast<Ref<T>*>(local_);
        if (size_ > kLocal) {
            heap_ = std::make_unique<unsigned char[]>(size_ * sizeof(Ref<T>));
            at = reinterpret_cast<Ref<T>*>(heap_.get());
        }
        for (size_t i = 0; i < size_; ++i, ++begin) new (at + i) Ref<T>(Raw(*begin));
        begin_ = std::launder(at);
    }
    ~RefSnapshot() {
        for (size_t i = 0; i < size_; ++i) begin_[i].~Ref<T>();
    }
    RefSnapshot(const RefSnapshot&) = delete;
    RefSnapshot& operator=(const RefSnapshot&) = delete;
    Ref<T>* begin() { return begin_; }
    Ref<T>* end() { return begin_ + size_; }

private:
    template <class P>
    static T* Raw(const std::unique_ptr<P>& p) { return p.get(); }
    static T* Raw(T* p) { return p; }
    static constexpr size_t kLocal = 8;
    size_t size_;
    Ref<T>* begin_ = nullptr;
    std::unique_ptr<unsigned char[]> heap_;
    alignas(Ref<T>) unsigned char local_[kLocal * sizeof(Ref<T>)];
};

LifecycleHost& Host() {
    LifecycleHost* host = LifecycleHost::TryCurrent();
    if (!host) throw InvalidOperationException(NoCurrentRunMessage);
    return *host;
}
}  // namespace

void* SceneObject::operator new(size_t n) { return BlockPool<sizeof(SceneObject), 1024>::Take(n); }
void SceneObject::operator delete(void* p, size_t n) noexcept { BlockPool<sizeof(SceneObject), 1024>::Give(p, n); }

SceneObject::SceneObject() {
    // Room for the usual few components, so attaching them does not regrow the list step by step.
    components_.reserve(8);
    auto t = std::make_unique<Transform>();
    t->owner_ = this;
    transform_ = t.get();
    t->Enlist();
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Scene* scene) {
    Scene& s = scene ? *scene : Host().activeScene();
    std::unique_ptr<SceneObject> o(new SceneObject());
    o->setName(std::move(name));
    SceneObject* raw = o.get();
    s.Adopt(std::move(o));
    // A new root holding only its transform: what RefreshActivity would do, without its walk.
    raw->activeInHierarchy_ = true;
    raw->transform_->OnOwnerActivityChanged();
    return raw;
}

SceneObject* SceneObject::CreateInactive(std::string name, Scene& scene) {
    std::unique_ptr<SceneObject> o(new SceneObject());
    o->setName(std::move(name));
    o->activeSelf_ = false;  // and so never active in the hierarchy: no moment to run
    SceneObject* raw = o.get();
    scene.Adopt(std::move(o));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c, bool runMoments) {
    if (!IsAlive()) throw InvalidOperationException("Cannot add a component to the destroyed object " + name());
    Component* raw = c.get();
    // Owner and name are set and the component is listed before its moments run, so they can
    // already reach the scene object and find the component on it.
    raw->owner_ = this;
    if (raw->name().empty()) raw->setName(name());
    raw->Enlist();
    components_.push_back(std::move(c));
    // On an inactive object nothing runs yet; RefreshActivity runs the creation when the object
    // first becomes active.
    if (runMoments && activeInHierarchy_) {
        if (auto* b = raw->asBehaviour()) {
            b->RunCreate();
            b->UpdateActivation();
        }
        raw->OnOwnerActivityChanged();
    }
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivity(true);
}

void SceneObject::RunCreateIfActive() { RefreshActivity(true); }

void SceneObject::RefreshActivity(bool runMoments) {
    if (!IsAlive()) return;
    Transform* p = transform_->parent();
    bool now = activeSelf_ && (!p || p->sceneObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // children follow this object, so they are unchanged too
    std::exception_ptr error;
    {
        activeInHierarchy_ = now;
        if (runMoments) {
            // Snapshot: moments may add or destroy components.
            RefSnapshot<Component> snapshot(components_.begin(), components_.end());
            for (auto& r : snapshot) {
                if (!r || activeInHierarchy_ != now) continue;
                try {
                    if (auto* b = r->asBehaviour()) {
                        if (now) b->RunCreate();
                        if (r) b->UpdateActivation();
                    }
                    if (r) r->OnOwnerActivityChanged();
                } catch (...) {
                    Keep(error, *this);
                }
            }
        }
    }
    RefSnapshot<Transform> kids(transform_->children().begin(), transform_->children().end());
    for (auto& k : kids) {
        if (!k || k->parent() != transform_) continue;
        try {
            k->sceneObject().RefreshActivity(runMoments);
        } catch (...) {
            Keep(error, *this);
        }
    }
    if (error) std::rethrow_exception(error);
}

void SceneObject::KeepAcrossScenes() {
    // Detached first, so the object does not end up in one scene with its parent in another.
    if (transform_->parent()) transform_->SetParent(nullptr, true);
    MoveToScene(&Host().persistentScene());
}

void SceneObject::MoveToScene(Scene* s) {
    if (!s || s == scene_) return;
    // Which scene holds it changes where a search finds its components, and nothing else's.
    for (const auto& c : components_) Component::MarkTypeChanged(c->typeTag());
    if (scene_) s->Adopt(scene_->Release(this));
    else scene_ = s;
    for (Transform* c : transform_->children()) c->sceneObject().MoveToScene(s);
}

void SceneObject::RunDestroyTree() {
    // Deactivation of the whole subtree first, then destruction moments, top-down.
    std::exception_ptr error;
    if (activeInHierarchy_) {
        activeSelf_ = false;
        try {
            RefreshActivity(true);
        } catch (...) {
            Keep(error, *this);
        }
    }
    RefSnapshot<Component> snapshot(components_.begin(), components_.end());
    for (auto& r : snapshot) {
        if (!r) continue;
        try {
            if (auto* b = r->asBehaviour()) b->RunDestroy();
            else r->OnEngineDestroy();
        } catch (...) {
            Keep(error, *this);
        }
    }
    RefSnapshot<Transform> kids(transform_->children().begin(), transform_->children().end());
    for (auto& k : kids) {
        if (!k) continue;
        try {
            k->sceneObject().RunDestroyTree();
        } catch (...) {
            Keep(error, *this);
        }
    }
    if (error) std::rethrow_exception(error);
}

void SceneObject::OnEngineDestroy() {
    if (!IsAlive()) return;
    std::exception_ptr error;
    try {
        RunDestroyTree();
    } catch (...) {
        error = std::current_exception();
    }
    if (!IsAlive()) {
        if (error) std::rethrow_exception(error);
        return;
    }
    // Mark the subtree dead, detach it and hand the memory to the runtime. A leaf (a pickup, an
    // effect) is its own subtree: no list to gather.
    SceneObject* self[1] = {this};
    std::vector<SceneObject*> gathered;
    std::span<SceneObject*> all(self);
    if (!transform_->children().empty()) {
        std::vector<SceneObject*> stack{this};
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            gathered.push_back(o);
            for (Transform* c : o->transform_->children()) stack.push_back(&c->sceneObject());
        }
        all = gathered;
    }
    for (SceneObject* o : all) {
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    transform_->DetachFromParent();
    LifecycleHost* rt = LifecycleHost::TryCurrent();
    for (SceneObject* o : all) {
        if (!o->scene_) continue;
        auto owned = o->scene_->Release(o);
        if (rt) rt->Bury(std::move(owned));
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace Vorland::Engine
