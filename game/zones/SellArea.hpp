// SellArea and SellCanvas: the zone that turns the carried load into dollar pickups, and the sell prompt.
#pragma once
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "game/events/GameEvents.hpp"
#include "game/player/Player.hpp"

namespace Vorland::Game {

class SellArea : public Vorland::Engine::Behaviour, public IPlayerInteractable {
public:
    Vorland::Engine::Ref<Player> player;
    Vorland::Engine::Ref<Vorland::Engine::ObjectTemplate> dolarTemplate;
    Vorland::Engine::Ref<Vorland::Engine::Transform> dolarSpawnTransform;

    void GetTrigger(int32_t totalFoodPrice) override;
    void ExitTrigger() override;
    // One pickup per unit of the sold total, one every `delay` seconds of game time; the first at once.
    // The character's carried total is left alone (it was reset when the sale began).
    Vorland::Engine::Routine DollarInstantiate(int32_t totalFoodPrice, float delay);
};

class SellCanvas : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Transform> target;
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> sellPanel;
    float growthRate = 0;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    void OnSellCanvasOpened(Vorland::Engine::Object* sender, const SellCanvasOpenedEvent& e);
    void OnSellPanelClosed(Vorland::Engine::Object* sender, const SellPanelClosedEvent& e);
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
};

}  // namespace Vorland::Game
