// SellArea: selling and spawning pickups; SellCanvas: the prompt that follows the character.
#include "game/zones/SellArea.hpp"
#include <algorithm>
#include "engine/app/Runtime.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/core/Bus.hpp"
#include "game/zones/WorldPrompt.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

VORLAND_REGISTER_TYPE(RegisterType<SellArea>("Vorland.Game.SellArea")
                          .Field("player", &SellArea::player)
                          .Field("dolarTemplate", &SellArea::dolarTemplate)
                          .Field("dolarSpawnTransform", &SellArea::dolarSpawnTransform));
VORLAND_REGISTER_TYPE(RegisterType<SellCanvas>("Vorland.Game.SellCanvas")
                          .Field("target", &SellCanvas::target)
                          .Field("sellPanel", &SellCanvas::sellPanel)
                          .Field("growthRate", &SellCanvas::growthRate, Between(0, 100)));

void SellArea::GetTrigger(int32_t totalFoodPrice) {
    Publish(this, SellPanelClosedEvent{});
    Publish(this, SellAreaTriggeredEvent{});
    // A load worth 1 pays its one pickup too (nothing is lost with the reset of the load).
    if (totalFoodPrice >= 1) StartRoutine(DollarInstantiate(totalFoodPrice, 0.1f));
}

void SellArea::ExitTrigger() {
    Publish(this, UpgradeCanvasOpenedEvent{});
    Publish(this, SellAreaTriggerExitEvent{});
}

Routine SellArea::DollarInstantiate(int32_t totalFoodPrice, float delay) {
    for (int32_t i = 0; i < totalFoodPrice; ++i) {
        Runtime::Current().Service<SceneManager>().Instantiate(*dolarTemplate, dolarSpawnTransform->position(), Quaternion::identity());
        co_await WaitForSeconds{delay};
    }
}

void SellCanvas::OnActivate() {
    Subscribe<&SellCanvas::OnSellCanvasOpened>(this);
    Subscribe<&SellCanvas::OnSellPanelClosed>(this);
    Subscribe<&SellCanvas::OnChangedSize>(this);
}

void SellCanvas::OnDeactivate() {
    Unsubscribe<&SellCanvas::OnSellCanvasOpened>(this);
    Unsubscribe<&SellCanvas::OnSellPanelClosed>(this);
    Unsubscribe<&SellCanvas::OnChangedSize>(this);
}

void SellCanvas::OnFrame() {
    WorldPrompt::FollowOnGround(transform(), *target);
}

void SellCanvas::OnSellCanvasOpened(Vorland::Engine::Object*, const SellCanvasOpenedEvent&) { sellPanel->SetActive(true); }
void SellCanvas::OnSellPanelClosed(Vorland::Engine::Object*, const SellPanelClosedEvent&) { sellPanel->SetActive(false); }
void SellCanvas::OnChangedSize(Vorland::Engine::Object*, const ChangedSizeEvent&) {
    WorldPrompt::Grow(*sellPanel, growthRate);
}

}  // namespace Vorland::Game
