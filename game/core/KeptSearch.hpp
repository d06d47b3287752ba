// KeptSearch<T>: a scene search for every T that is kept between frames and made again only when
// the scene manager says an answer may have changed (SceneManager::searchVersion(), or another
// scene manager). Inactive members are kept too, so a change of activity needs no new search:
// the active ones are picked out of the kept list, in the same scene order a search gives.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/scenes/SceneManager.hpp"

namespace Vorland::Game {

template <class T>
class KeptSearch {
public:
    // Every T, inactive ones too (a destroyed one reads as empty).
    const std::vector<Vorland::Engine::Ref<T>>& All(const Vorland::Engine::SceneManager& scenes) {
        if (at_ != Vorland::Engine::SceneManager::searchVersion() || by_ != &scenes) {
            all_.clear();
            for (T* t : scenes.FindObjectsOfType<T>(true)) all_.emplace_back(t);
            at_ = Vorland::Engine::SceneManager::searchVersion();
            by_ = &scenes;
        }
        return all_;
    }
    // What FindObjectsOfType<T>(false) and FindObjectOfType<T>(false) answer.
    std::vector<T*> Active(const Vorland::Engine::SceneManager& scenes) {
        std::vector<T*> out;
        for (const auto& r : All(scenes))
            if (T* t = r.get(); t && ActiveNow(*t)) out.push_back(t);
        return out;
    }
    T* FirstActive(const Vorland::Engine::SceneManager& scenes) {
        for (const auto& r : All(scenes))
            if (T* t = r.get(); t && ActiveNow(*t)) return t;
        return nullptr;
    }

private:
    static bool ActiveNow(const T& t) { return t.IsAlive() && t.sceneObject().activeInHierarchy(); }
    std::vector<Vorland::Engine::Ref<T>> all_;
    uint64_t at_ = 0;
    const Vorland::Engine::SceneManager* by_ = nullptr;
};

}  // namespace Vorland::Game
