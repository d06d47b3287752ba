// Hud: the level's heads-up display — guidance (food left, the arrow, edge markers, the
// first-time hint) and feedback (bites, capacity, bills, coins, shop answers, the win show).
//
// One Hud object in a level scene is enough: at its first frame it finds the level's character,
// food parent, sell zone, coin label, shop, win menu and indicator arrow, and builds its own
// screen-space canvas above the level's interface. It only reads gameplay state; what it
// changes is its own elements, the arrow's pose and target, and the look of the coin panel and
// shop tiles. It publishes SaleStartedEvent and PurchaseRefusedEvent (game/hud/HudEvents.hpp).
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include <string>
#include "engine/core/Component.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelStartEvent.hpp"
#include "game/events/GameEvents.hpp"
#include "game/hud/FirstTimeHint.hpp"
#include "game/hud/FoodGuide.hpp"
#include "game/hud/HudContext.hpp"
#include "game/hud/PlayFeedback.hpp"
#include "game/hud/WinCelebration.hpp"

namespace Vorland::Game {

class Hud : public Vorland::Engine::Behaviour {
public:
    // Designer-set: the display's canvas order, above the level's interface (order 0).
    int sortingOrder = 5;

    const HudContext& context() const { return ctx_; }
    const FoodGuide& guide() const { return guide_; }
    const FirstTimeHint& hint() const { return hint_; }
    const PlayFeedback& feedback() const { return feedback_; }
    const WinCelebration& celebration() const { return win_; }
    // The upgrade prompt's text: the cheapest price still on sale when the balance covers it
    // ("UPGRADE: 20"), else what is missing ("UPGRADE: need 5"); "UPGRADE: MAX" when all is bought.
    static std::string UpgradePromptText(int32_t cheapest, int32_t balance);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void OnEatenFood(Vorland::Engine::Object* sender, const EatenFoodEvent& e);
    void OnDollarCollected(Vorland::Engine::Object* sender, const DollarCollectedEvent& e);
    void OnSellPanelClosed(Vorland::Engine::Object* sender, const SellPanelClosedEvent& e);
    void OnChangedCapacity(Vorland::Engine::Object* sender, const ChangedCapacityEvent& e);
    void OnChangedSpeed(Vorland::Engine::Object* sender, const ChangedSpeedEvent& e);
    void OnChangedSize(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
    void OnLevelStart(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelStartEvent& e);
    void OnLevelCompleted(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent& e);
    void OnPurchase(UpgradeKind kind);

    HudContext ctx_;
    // Kept from frame to frame: it recomputes only what the camera or the screen changed.
    HudWidgets::Projector projector_;
    FoodGuide guide_;
    FirstTimeHint hint_;
    PlayFeedback feedback_;
    WinCelebration win_;
    bool built_ = false;
    bool playVisible_ = true;
    Vorland::Engine::Ref<Vorland::Engine::Text> upgradePromptText_;
    // The prompt's text for the last cheapest price and balance (made again when either changes).
    std::string promptText_;
    bool promptMade_ = false;
    int32_t promptCheapest_ = 0, promptBalance_ = 0;
};

}  // namespace Vorland::Game
