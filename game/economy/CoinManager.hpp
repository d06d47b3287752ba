// CoinManager: applies every change to the stored coin balance and announces the new balance.
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include <cstdint>
#include "engine/core/Component.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Events {
class LevelCompletedEvent;
}

namespace Vorland::Game {

class CoinManager : public Vorland::Engine::Behaviour {
public:
    // Read from the store at each call.
    int32_t CurrentCoinAmount() const;
    bool CanBuy(int32_t price) const { return CurrentCoinAmount() >= price; }
    // The sum saturates at the 32-bit range instead of wrapping.
    static int32_t SaturatingAdd(int32_t a, int32_t b);
    // The largest stored balance taken as it is (the balance goes back to 0 at every next level,
    // so no level's pickups come near it).
    static constexpr int32_t kMaxStoredCoins = 1000000000;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void ChangeMoney(int32_t delta);
    void MoneyZero();
    void OnNextLevelButtonClicked(Vorland::Engine::Object* sender, const NextLevelButtonClickedEvent& e);
    void OnDollarCollected(Vorland::Engine::Object* sender, const DollarCollectedEvent& e);
    void OnChangedCapacity(Vorland::Engine::Object* sender, const ChangedCapacityEvent& e);
    void OnChangedSpeedEvent(Vorland::Engine::Object* sender, const ChangedSpeedEvent& e);
    void OnChangedSizeEvent(Vorland::Engine::Object* sender, const ChangedSizeEvent& e);
    void OnLevelCompleted(Vorland::Engine::Object* sender, const Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent& e);
};

}  // namespace Vorland::Game
