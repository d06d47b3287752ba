// CoinManager: balance changes from pickups, purchases and the next-level button; the W shortcut.
#include "game/economy/CoinManager.hpp"
#include <limits>
#include "engine/app/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/flow/Menu.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "game/core/Bus.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/flow/WinCanvas.hpp"

namespace Vorland::Game {

using Vorland::Engine::Log;

// Applies coin gains and costs to the balance kept in PlayerPrefsEntries::Coin(); the component
// holds no copy of its own. While active it listens on the event bus: pickups add their price and
// the three upgrade events subtract theirs, all through ChangeMoney, which clamps, stores and then
// publishes the balance. The next-level button sets the balance to zero directly.
VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<CoinManager>("Vorland.Game.CoinManager"));

int32_t CoinManager::CurrentCoinAmount() const { return PlayerPrefsEntries::Coin().Value(); }

int32_t CoinManager::SaturatingAdd(int32_t a, int32_t b) {
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow: 2147483600 + 100
    // gives 2147483700, which is then cut to 2147483647.
    int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
    if (s > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (s < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(s);
}

void CoinManager::OnActivate() {
    // A balance below 0 or beyond any the shop could pay out (a damaged or hand-edited store) would
    // make the level's upgrades unaffordable or free: it starts again from 0.
    auto& coin = PlayerPrefsEntries::Coin();
    if (const int32_t stored = coin.Value(); stored < 0 || stored > kMaxStoredCoins) {
        Log::Warning("CoinManager: The stored " + coin.Key() + " is " + std::to_string(stored) + ", outside 0 to " + std::to_string(kMaxStoredCoins) +
                     "; the balance starts at 0.");
        coin.SetValue(0);
    }
    // A level entered after a recorded win starts as the win menu's button would have started
    // it: a reload at the win screen does not carry the last level's coins over.
    if (PlayerPrefsEntries::FreshStartOwed().Value()) {
        if (coin.Value() != 0) Log::Info("CoinManager: a win was recorded since these coins were earned; the level starts from 0");
        MoneyZero();
        Publish(this, CoinAmountChangedEvent(CurrentCoinAmount()));
    }
    subscriptions_ += Subscribe<&CoinManager::OnNextLevelButtonClicked>(this);
    subscriptions_ += Subscribe<&CoinManager::OnDollarCollected>(this);
    subscriptions_ += Subscribe<&CoinManager::OnChangedCapacity>(this);
    subscriptions_ += Subscribe<&CoinManager::OnChangedSpeedEvent>(this);
    subscriptions_ += Subscribe<&CoinManager::OnChangedSizeEvent>(this);
    subscriptions_ += Subscribe<&CoinManager::OnLevelCompleted>(this);
}

void CoinManager::OnDeactivate() {
    subscriptions_.Clear();
}

void CoinManager::OnFrame() {
    // Keyboard shortcut to the win menu: opens the menu only, records nothing.
    if (Vorland::Engine::Input::GetKeyDown(Vorland::Engine::KeyCode::W))
        Vorland::Tessel::Common::MenuManagement::Menu<WinCanvas>::Open();
}

void CoinManager::ChangeMoney(int32_t delta) {
    auto& coin = PlayerPrefsEntries::Coin();
    coin.SetValue(SaturatingAdd(coin.Value(), delta));
    // Published after the write and read back from the entry, so listeners get the stored balance,
    // not the requested change.
    Publish(this, CoinAmountChangedEvent(CurrentCoinAmount()));
}

void CoinManager::MoneyZero() {
    PlayerPrefsEntries::Coin().SetValue(0);
    if (PlayerPrefsEntries::FreshStartOwed().Value()) PlayerPrefsEntries::FreshStartOwed().SetValue(false);
}

void CoinManager::OnLevelCompleted(Vorland::Engine::Object*, const Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent& e) {
    if (e.IsSuccess()) PlayerPrefsEntries::FreshStartOwed().SetValue(true);
}

void CoinManager::OnNextLevelButtonClicked(Vorland::Engine::Object*, const NextLevelButtonClickedEvent&) { MoneyZero(); }

void CoinManager::OnDollarCollected(Vorland::Engine::Object*, const DollarCollectedEvent& e) {
    Log::Detail("Comes from dollar added");  // one per pickup: information, shown by a verbose console
    ChangeMoney(e.DollarPrice);
}

void CoinManager::OnChangedCapacity(Vorland::Engine::Object*, const ChangedCapacityEvent& e) {
    Log::Info("Change money exists.");
    // A price of 50 becomes a change of -50. The lowest int32_t has no positive counterpart and
    // negating it would overflow, so it maps to the maximum instead; the speed and size handlers
    // do the same.
    ChangeMoney(e.CapacityButtonPrice == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -e.CapacityButtonPrice);
}

void CoinManager::OnChangedSpeedEvent(Vorland::Engine::Object*, const ChangedSpeedEvent& e) {
    ChangeMoney(e.SpeedButtonPrice == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -e.SpeedButtonPrice);
}

void CoinManager::OnChangedSizeEvent(Vorland::Engine::Object*, const ChangedSizeEvent& e) {
    ChangeMoney(e.SizeButtonPrice == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -e.SizeButtonPrice);
}

}  // namespace Vorland::Game
