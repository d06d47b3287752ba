// The upgrade shop: the upgrade zone and the in-level menu with its three purchases (its prompt,
// UpgradeCanvas, is in game/zones/WorldPrompt.hpp).
#pragma once
#include "engine/routines/Routine.hpp"
#include "framework/event_bus/Subscription.hpp"
#include "framework/modules/TypeName.hpp"
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "framework/flow/Menu.hpp"
#include "game/events/GameEvents.hpp"
#include "game/player/Player.hpp"
#include "game/zones/WorldPrompt.hpp"

namespace Vorland::Game {

// The zone and the menu are tied by events alone: the zone announces entering and leaving, and the
// menu turns that into showing or hiding its panel. The menu's prices and counts are the shop's
// whole state; ShopTile reads them directly, so they are public. Purchases change a price and its
// count together.
class UpgradeArea : public Vorland::Engine::Behaviour, public IPlayerInteractable {
public:
    void GetTrigger(int32_t totalFoodPrice) override;
    void ExitTrigger() override;
};

class GameCanvas : public Vorland::Tessel::Common::MenuManagement::Menu<GameCanvas> {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> upgradePanel;
    int32_t capacityButtonPrice = 0;
    int32_t speedButtonPrice = 0;
    int32_t sizeButtonPrice = 0;
    // The factor a price is multiplied by after each purchase, not a sum added to it.
    int32_t priceButtonAmount = 2;
    Vorland::Engine::Ref<Vorland::Engine::Text> capacityText, speedText, sizeText;
    Vorland::Engine::Ref<Vorland::Engine::Image> capacityImage, speedImage, sizeImage;
    Vorland::Engine::Ref<Vorland::Engine::Button> sizeButton;
    bool isActiveCanvas = false;
    // Purchases made so far, from 0 to 4; a purchase is refused once the count is above 3.
    int32_t capacityClickCount = 0, speedClickCount = 0, sizeClickCount = 0;

    void PlayerChangeCapacityButton();
    void PlayerChangeSpeedButton();
    void PlayerChangeSizeButton();

protected:
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    Vorland::Engine::Routine WaitAndAvtiveButton(float waitTime, Vorland::Engine::Ref<Vorland::Engine::Button> btn);
    void OnUpgradeAreaTriggered(Vorland::Engine::Object* sender, const UpgradeAreaTriggeredEvent& e);
    void OnUpgradeAreaExitTriggered(Vorland::Engine::Object* sender, const UpgradeAreaExitTriggeredEvent& e);
    // Defined in GameCanvas.cpp, which is enough because its three uses are there too.
    template <class E>
    void Purchase(int32_t& price, int32_t& count, Vorland::Engine::Ref<Vorland::Engine::Text>& label);
};

VORLAND_TYPE_NAME(UpgradeArea)
VORLAND_TYPE_NAME(GameCanvas)
VORLAND_TYPE_NAME(UpgradeCanvas)

}  // namespace Vorland::Game
