// SellArea: the zone that turns the carried load into dollar pickups (its prompt, SellCanvas, is in WorldPrompt.hpp).
#pragma once
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "game/events/GameEvents.hpp"
#include "game/player/Player.hpp"
#include "game/zones/WorldPrompt.hpp"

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

}  // namespace Vorland::Game
