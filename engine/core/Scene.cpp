// Scene: ownership of its objects and their teardown.
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

// Keeps the scene's objects in a slot list whose indices are mirrored in each object's sceneSlot_,
// so removal and lookup rarely search. Adopt appends, Release hands ownership out and leaves a
// gap, and Compact closes gaps and rewrites the mirrored indices. DestroyAllObjects holds
// compaction back until its loop has ended.
Scene::Scene(std::string path, int handle) : path_(std::move(path)), handle_(handle) {}

Scene::~Scene() = default;

// "maps/cave.v2.bin" becomes "cave.v2.bin", then "cave.v2": only the last extension goes.
std::string Scene::name() const {
    std::string n = path_;
    if (auto s = n.find_last_of('/'); s != std::string::npos) n = n.substr(s + 1);
    if (auto d = n.find_last_of('.'); d != std::string::npos) n = n.substr(0, d);
    return n;
}

std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o && o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

void Scene::Adopt(std::unique_ptr<SceneObject> o) {
    o->scene_ = this;
    o->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* o) {
    // The stored slot is checked first; a mismatch falls back to a scan, and an object not held
    // here gives nullptr.
    size_t i = o->sceneSlot_;
    if (i >= objects_.size() || objects_[i].get() != o) {
        i = 0;
        while (i < objects_.size() && objects_[i].get() != o) ++i;
        if (i == objects_.size()) return nullptr;
    }
    auto owned = std::move(objects_[i]);
    owned->scene_ = nullptr;
    ++holes_;
    // 33 holes in 65 slots compact (66 > 65); in 66 slots they wait.
    if (!tearingDown_ && holes_ > 32 && holes_ * 2 > objects_.size()) Compact();
    return owned;
}

size_t Scene::SlotOf(const SceneObject& o) const {
    const size_t at = o.sceneSlot_;
    return at < objects_.size() && objects_[at].get() == &o ? at : kNoSlot;
}

void Scene::Compact() const {
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        if (w != r) objects_[w] = std::move(objects_[r]);
        objects_[w]->sceneSlot_ = w;
        ++w;
    }
    objects_.resize(w);
    holes_ = 0;
}

void Scene::DestroyAllObjects() {
    if (tearingDown_) return;  // a moment of this teardown asked for it again
    tearingDown_ = true;
    struct Done {
        Scene& s;
        // Runs on a throw too, so the flag never stays set.
        ~Done() {
            s.tearingDown_ = false;
            s.Compact();
        }
    } done{*this};
    // Roots in order; each takes its subtree with it.
    for (;;) {
        // Read again each round, because destruction moments may create new roots.
        auto roots = GetRootObjects();
        if (roots.empty()) break;
        for (SceneObject* r : roots) Object::DestroyImmediate(r);
    }
    objects_.clear();
    holes_ = 0;
}

}  // namespace Vorland::Engine
