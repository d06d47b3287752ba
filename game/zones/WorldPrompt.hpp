// The motion both world prompts share: following the character on the ground plane, growing per size upgrade.
#pragma once
#include "engine/core/SceneObject.hpp"

namespace Vorland::Game::WorldPrompt {

// Puts `self` over `target` on the ground plane, keeping its own height.
inline void FollowOnGround(Vorland::Engine::Transform& self, const Vorland::Engine::Transform& target) {
    Vorland::Engine::Vector3 t = target.position();
    self.setPosition({t.x, self.position().y, t.z});
}

// Adds `growthRate` to every axis of the panel's local scale (additive, shown or not).
inline void Grow(Vorland::Engine::SceneObject& panel, float growthRate) {
    Vorland::Engine::Vector3 s = panel.transform().localScale();
    panel.transform().setLocalScale({s.x + growthRate, s.y + growthRate, s.z + growthRate});
}

}  // namespace Vorland::Game::WorldPrompt
