// The upgrade shop: purchases, price progression, the size button's cooldown and the dimmed images.
#include "game/shop/GameCanvas.hpp"
#include <limits>
#include <type_traits>
#include <string>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/ui/MethodRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/core/Bus.hpp"
#include "game/economy/CoinManager.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Sells three upgrades for coins and opens the shop panel while the character stands in the
// upgrade zone. The zone and the shop share no pointer: UpgradeArea publishes enter and exit
// events, and GameCanvas, subscribed while active, shows or hides the panel. A button press goes
// through Purchase, which tests the purchase count and the balance, then announces either a
// refusal or the upgrade with the price paid. The balance is only read here, never written.
// OnFrame repeats the same two tests to colour the tiles.
VORLAND_REGISTER_TYPE(RegisterType<UpgradeArea>("Vorland.Game.UpgradeArea"));
VORLAND_REGISTER_TYPE(RegisterType<GameCanvas>("Vorland.Game.GameCanvas")
                          .Field("upgradePanel", &GameCanvas::upgradePanel)
                          .Field("capacityButtonPrice", &GameCanvas::capacityButtonPrice, Between(1, 1'000'000'000))
                          .Field("speedButtonPrice", &GameCanvas::speedButtonPrice, Between(1, 1'000'000'000))
                          .Field("sizeButtonPrice", &GameCanvas::sizeButtonPrice, Between(1, 1'000'000'000))
                          .Field("priceButtonAmount", &GameCanvas::priceButtonAmount, Between(1, 1000))
                          .Field("capacityText", &GameCanvas::capacityText)
                          .Field("speedText", &GameCanvas::speedText)
                          .Field("sizeText", &GameCanvas::sizeText)
                          .Field("capacityImage", &GameCanvas::capacityImage)
                          .Field("speedImage", &GameCanvas::speedImage)
                          .Field("sizeImage", &GameCanvas::sizeImage)
                          .Field("sizeButton", &GameCanvas::sizeButton));

// The three purchases are bound to the upgrade buttons by name in the designer data.
[[maybe_unused]] static const bool kPurchaseMethods = RegisterMethod<GameCanvas>("PlayerChangeCapacityButton", &GameCanvas::PlayerChangeCapacityButton) &&
                                                      RegisterMethod<GameCanvas>("PlayerChangeSpeedButton", &GameCanvas::PlayerChangeSpeedButton) &&
                                                      RegisterMethod<GameCanvas>("PlayerChangeSizeButton", &GameCanvas::PlayerChangeSizeButton);

void UpgradeArea::GetTrigger(int32_t) { Publish(this, UpgradeAreaTriggeredEvent{}); }

// Two events because two listeners differ: the first hides the shop's panel in GameCanvas, the
// second is the close event of the UpgradeCanvas prompt over the character.
void UpgradeArea::ExitTrigger() {
    Publish(this, UpgradeAreaExitTriggeredEvent{});
    Publish(this, UpgradeCanvasClosedEvent{});
}

void GameCanvas::OnFirstFrame() {
    capacityText->text = std::to_string(capacityButtonPrice);
    speedText->text = std::to_string(speedButtonPrice);
    sizeText->text = std::to_string(sizeButtonPrice);
}

void GameCanvas::OnActivate() {
    Menu<GameCanvas>::OnActivate();
    isActiveCanvas = true;
    subscriptions_ += Subscribe<&GameCanvas::OnUpgradeAreaTriggered>(this);
    subscriptions_ += Subscribe<&GameCanvas::OnUpgradeAreaExitTriggered>(this);
}

// Dropping the subscriptions here pairs with OnActivate, which adds both anew each time; without
// it a reactivated shop would hold duplicates.
void GameCanvas::OnDeactivate() {
    Menu<GameCanvas>::OnDeactivate();
    isActiveCanvas = false;
    subscriptions_.Clear();
}

void GameCanvas::OnUpgradeAreaTriggered(Vorland::Engine::Object*, const UpgradeAreaTriggeredEvent&) { upgradePanel->SetActive(true); }
void GameCanvas::OnUpgradeAreaExitTriggered(Vorland::Engine::Object*, const UpgradeAreaExitTriggeredEvent&) { upgradePanel->SetActive(false); }

namespace {
// The price after one more purchase; saturates instead of overflowing.
int32_t Raise(int32_t price, int32_t factor) {
    // Multiplied in 64 bits so the product can be compared before narrowing: 1,000,000,000 times
    // 1000 gives 2,147,483,647. In range, the growth is geometric: 10 with factor 3 runs 10, 30,
    // 90, 270.
    int64_t p = static_cast<int64_t>(price) * factor;
    if (p > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (p < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(p);
}
}  // namespace

// The event type alone picks the upgrade kind at compile time, and any type other than the
// capacity and speed events counts as Size. Price, count and label are references to the caller's
// members, so a sale updates them in place and a refusal leaves them untouched.
template <class E>
void GameCanvas::Purchase(int32_t& price, int32_t& count, Ref<Text>& label) {
    constexpr UpgradeKind kind = std::is_same_v<E, ChangedCapacityEvent> ? UpgradeKind::Capacity
                                 : std::is_same_v<E, ChangedSpeedEvent>  ? UpgradeKind::Speed
                                                                         : UpgradeKind::Size;
    // Counts 0 to 3 may still buy, so the fourth purchase is the last. The limit is tested before
    // the balance, and its refusal carries a shortfall of 0.
    if (count > 3) {
        Publish(this, PurchaseRefusedEvent(kind, 0));
        return;
    }
    if (const int32_t coins = PlayerPrefsEntries::Coin().Value(); coins < price) {
        // The refusal carries the coins still lacking: price 50 with 30 coins reports 20.
        Publish(this, PurchaseRefusedEvent(kind, static_cast<int32_t>(static_cast<int64_t>(price) - coins)));
        return;
    }
    // Published before the raise, so that listeners receive the price of this purchase and not of
    // the next.
    Publish(this, E(price));
    price = Raise(price, priceButtonAmount);
    label->text = std::to_string(price);
    ++count;
}

void GameCanvas::PlayerChangeCapacityButton() { Purchase<ChangedCapacityEvent>(capacityButtonPrice, capacityClickCount, capacityText); }
void GameCanvas::PlayerChangeSpeedButton() { Purchase<ChangedSpeedEvent>(speedButtonPrice, speedClickCount, speedText); }

void GameCanvas::PlayerChangeSizeButton() {
    if (!sizeButton->interactable) return;
    // Locked before the purchase is tried, so a refused press starts the 0.21 second wait as well;
    // presses during the wait return above without any event.
    sizeButton->interactable = false;
    StartRoutine(WaitAndAvtiveButton(0.21f, sizeButton));
    Purchase<ChangedSizeEvent>(sizeButtonPrice, sizeClickCount, sizeText);
}

Routine GameCanvas::WaitAndAvtiveButton(float waitTime, Ref<Button> btn) {
    co_await WaitForSeconds{waitTime};
    // Tested after the wait, since the button may be gone by the time the routine continues.
    if (btn) btn->interactable = true;
}

void GameCanvas::OnFrame() {
    if (!isActiveCanvas) return;
    const int32_t coins = PlayerPrefsEntries::Coin().Value();  // one store read for the three tiles
    auto tint = [coins](Ref<Image>& img, int32_t price, int32_t count) {
        // Same conditions as the refusals in Purchase, so a balance equal to the price stays
        // bright. Only the colour changes; a dimmed tile's press is still turned down by Purchase.
        bool dim = coins < price || count > 3;
        img->color = dim ? Color(0.5f, 0.5f, 0.5f, 1) : Color(1, 1, 1, 1);
    };
    tint(sizeImage, sizeButtonPrice, sizeClickCount);
    tint(speedImage, speedButtonPrice, speedClickCount);
    tint(capacityImage, capacityButtonPrice, capacityClickCount);
}

}  // namespace Vorland::Game
