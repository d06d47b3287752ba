// SellArea: selling and spawning pickups.
#include "game/zones/SellArea.hpp"
#include <algorithm>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/core/Bus.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Entering the zone closes the sell prompt, announces the sale and starts a routine that spawns
// the pickups over time; leaving it opens the upgrade prompt. The routine works on the total
// handed to GetTrigger, so a later change of the carried load does not affect a payout under way.
VORLAND_REGISTER_TYPE(RegisterType<SellArea>("Vorland.Game.SellArea")
                          .Field("player", &SellArea::player)
                          .Field("dolarTemplate", &SellArea::dolarTemplate)
                          .Field("dolarSpawnTransform", &SellArea::dolarSpawnTransform));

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
        Services().Get<SceneManager>().Instantiate(*dolarTemplate, dolarSpawnTransform->position(), Quaternion::identity());
        // Waiting after the spawn puts a total of 3 at about 0, 0.1 and 0.2 seconds with a delay
        // of 0.1.
        co_await WaitForSeconds{delay};
    }
}

}  // namespace Vorland::Game
