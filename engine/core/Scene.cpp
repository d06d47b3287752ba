// Scene: ownership of its objects and their teardown.
#include "engine/core/Scene.hpp"
#include <algorithm>
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

Scene::Scene(std::string path, int handle) : path_(std::move(path)), handle_(handle) {}

Scene::~Scene() = default;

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
    objects_.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* o) {
    if (tearingDown_) {
        for (size_t i = firstLive_; i < objects_.size(); ++i) {
            if (objects_[i].get() != o) continue;
            auto owned = std::move(objects_[i]);
            while (firstLive_ < objects_.size() && !objects_[firstLive_]) ++firstLive_;
            owned->scene_ = nullptr;
            return owned;
        }
        return nullptr;
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == o) {
            auto owned = std::move(objects_[i]);
            objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
            owned->scene_ = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void Scene::DestroyAllObjects() {
    if (tearingDown_) return;  // a moment of this teardown asked for it again
    tearingDown_ = true;
    firstLive_ = 0;
    struct Done {
        Scene& s;
        ~Done() {
            std::erase(s.objects_, nullptr);
            s.tearingDown_ = false;
            s.firstLive_ = 0;
        }
    } done{*this};
    // Roots in order; each takes its subtree with it.
    for (;;) {
        auto roots = GetRootObjects();
        if (roots.empty()) break;
        for (SceneObject* r : roots) Object::DestroyImmediate(r);
    }
    objects_.clear();
}

}  // namespace Vorland::Engine
