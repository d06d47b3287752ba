// The world prompts over the character: the sell prompt and the upgrade prompt are one canvas over
// two pairs of open/close events; the motion they share (following on the ground, growing per size upgrade).
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/event_bus/Subscription.hpp"
#include "game/events/GameEvents.hpp"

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

namespace Vorland::Game {

// A prompt that follows `target` on the ground, shows its panel on OpenEvent, hides it on
// CloseEvent and grows it by `growthRate` on every size upgrade. It subscribes at activation in the
// order open, close, size, and removes the three in that order at deactivation. Each kind names its
// panel field itself (`sellPanel`, `upgradePanel`), as the designer data does.
template <class OpenEvent, class CloseEvent>
class PromptCanvas : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Transform> target;
    float growthRate = 0;

protected:
    virtual Vorland::Engine::Ref<Vorland::Engine::SceneObject>& Panel() = 0;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    void OnOpened(Vorland::Engine::Object* sender, const OpenEvent& e);
    void OnClosed(Vorland::Engine::Object* sender, const CloseEvent& e);
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);

    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
};

// The sell prompt: shown when the character is full, hidden when the sale starts.
class SellCanvas : public PromptCanvas<SellCanvasOpenedEvent, SellPanelClosedEvent> {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> sellPanel;

protected:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject>& Panel() override { return sellPanel; }
};

// The upgrade prompt: shown when the character leaves the sell zone, hidden when it leaves the upgrade zone.
class UpgradeCanvas : public PromptCanvas<UpgradeCanvasOpenedEvent, UpgradeCanvasClosedEvent> {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> upgradePanel;

protected:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject>& Panel() override { return upgradePanel; }
};

extern template class PromptCanvas<SellCanvasOpenedEvent, SellPanelClosedEvent>;
extern template class PromptCanvas<UpgradeCanvasOpenedEvent, UpgradeCanvasClosedEvent>;

}  // namespace Vorland::Game
