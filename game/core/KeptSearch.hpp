// KeptSearch<T>: a scene search for every T that is kept between frames and made again only when
// the scene manager says an answer for T may have changed (SceneManager::TypeSearchMark: a T
// attached, moved to another scene or parent, a scene loaded or unloaded; or another scene
// manager). Objects of other types coming and going leave it standing. Inactive members are kept
// too, so a change of activity needs no new search: the active ones are picked out of the kept
// list, in the same scene order a search gives; a destroyed one reads as empty.
#pragma once
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Game {

template <class T>
class KeptSearch {
public:
    // Every T, inactive ones too (a destroyed one reads as empty).
    const std::vector<Vorland::Engine::Ref<T>>& All(const Vorland::Engine::SceneManager& scenes) {
        if (by_ != &scenes || !mark_.current()) {
            all_.clear();
            for (T* t : scenes.FindObjectsOfType<T>(true)) all_.emplace_back(t);
            // Taken after the search, which has learnt which types are a T.
            mark_ = Vorland::Engine::SceneManager::TypeSearchMark<T>::Now();
            by_ = &scenes;
        }
        return all_;
    }
    // What FindObjectsOfType<T>(false) answers, in storage this search reuses: valid until its
    // next call.
    const std::vector<T*>& Active(const Vorland::Engine::SceneManager& scenes) {
        active_.clear();
        for (const auto& r : All(scenes))
            if (T* t = r.get(); t && ActiveNow(*t)) active_.push_back(t);
        return active_;
    }
    // What FindObjectOfType<T>(false) answers.
    T* FirstActive(const Vorland::Engine::SceneManager& scenes) {
        for (const auto& r : All(scenes))
            if (T* t = r.get(); t && ActiveNow(*t)) return t;
        return nullptr;
    }

private:
    static bool ActiveNow(const T& t) { return t.IsAlive() && t.sceneObject().activeInHierarchy(); }
    std::vector<Vorland::Engine::Ref<T>> all_;
    std::vector<T*> active_;
    Vorland::Engine::SceneManager::TypeSearchMark<T> mark_;
    const Vorland::Engine::SceneManager* by_ = nullptr;
};

}  // namespace Vorland::Game
