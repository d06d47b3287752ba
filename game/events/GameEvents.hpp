// The game's event records: small read-only values published on the event bus.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Game {

// Messages matched to their handlers by type: one component publishes a record together with
// itself as sender, and subscribers receive it by const reference. Records that need numbers take
// them in the constructor and cannot be altered afterwards, so one handler cannot disturb what the
// next one reads. Records without members say only that something happened.
class CoinAmountChangedEvent {
public:
    explicit CoinAmountChangedEvent(int32_t coinAmountAfterChange) : coinAmountAfterChange_(coinAmountAfterChange) {}
    // CoinText ignores this value and rereads the stored balance, so the store has to be written
    // before this event reaches it, or the label shows the old amount.
    int32_t CoinAmountAfterChange() const { return coinAmountAfterChange_; }

private:
    int32_t coinAmountAfterChange_;
};

struct DollarCollectedEvent {
    explicit DollarCollectedEvent(int32_t dollarPrice) : DollarPrice(dollarPrice) {}
    // A const member rules out assignment, so a record can be copied but not overwritten later.
    const int32_t DollarPrice;
};

// Sent by Food before it is moved to the character. Mind the argument order: int and float convert
// silently, so a size of 1.5 passed as capacity would become 1.
struct EatenFoodEvent {
    EatenFoodEvent(int32_t price, float foodSize, int32_t capacity) : Price(price), FoodSize(foodSize), Capacity(capacity) {}
    const int32_t Price;
    const float FoodSize;
    const int32_t Capacity;
};

// Food sends this at each touch while the character is full, so handlers must accept repeats.
struct SellCanvasOpenedEvent {};
struct SellPanelClosedEvent {};
struct SellAreaTriggeredEvent {};
struct SellAreaTriggerExitEvent {};
struct UpgradeCanvasOpenedEvent {};
struct UpgradeAreaTriggeredEvent {};
struct UpgradeAreaExitTriggeredEvent {};
struct UpgradeCanvasClosedEvent {};

// Each upgrade has its own type, though all three hold just a price, because the type selects the
// handler.
struct ChangedCapacityEvent {
    explicit ChangedCapacityEvent(int32_t capacityButtonPrice) : CapacityButtonPrice(capacityButtonPrice) {}
    const int32_t CapacityButtonPrice;
};
struct ChangedSpeedEvent {
    explicit ChangedSpeedEvent(int32_t speedButtonPrice) : SpeedButtonPrice(speedButtonPrice) {}
    const int32_t SpeedButtonPrice;
};
struct ChangedSizeEvent {
    explicit ChangedSizeEvent(int32_t sizeButtonPrice) : SizeButtonPrice(sizeButtonPrice) {}
    const int32_t SizeButtonPrice;
};

// WinCanvas publishes this before it asks the loader for the next level.
struct NextLevelButtonClickedEvent {};

// Which shop purchase a moment is about.
enum class UpgradeKind : int32_t { Capacity = 0, Speed = 1, Size = 2 };

// A shop button pressed and nothing bought: Missing coins short of the price, or 0 when the
// upgrade is already at its maximum.
struct PurchaseRefusedEvent {
    PurchaseRefusedEvent(UpgradeKind kind, int32_t missing) : Kind(kind), Missing(missing) {}
    const UpgradeKind Kind;
    const int32_t Missing;
};

VORLAND_TYPE_NAME(CoinAmountChangedEvent)
VORLAND_TYPE_NAME(DollarCollectedEvent)
VORLAND_TYPE_NAME(EatenFoodEvent)
VORLAND_TYPE_NAME(SellCanvasOpenedEvent)
VORLAND_TYPE_NAME(SellPanelClosedEvent)
VORLAND_TYPE_NAME(SellAreaTriggeredEvent)
VORLAND_TYPE_NAME(SellAreaTriggerExitEvent)
VORLAND_TYPE_NAME(UpgradeCanvasOpenedEvent)
VORLAND_TYPE_NAME(UpgradeAreaTriggeredEvent)
VORLAND_TYPE_NAME(UpgradeAreaExitTriggeredEvent)
VORLAND_TYPE_NAME(UpgradeCanvasClosedEvent)
VORLAND_TYPE_NAME(ChangedCapacityEvent)
VORLAND_TYPE_NAME(ChangedSpeedEvent)
VORLAND_TYPE_NAME(ChangedSizeEvent)
VORLAND_TYPE_NAME(NextLevelButtonClickedEvent)
VORLAND_TYPE_NAME(PurchaseRefusedEvent)
VORLAND_MEMBERS(CoinAmountChangedEvent, CoinAmountAfterChange)
VORLAND_MEMBERS(DollarCollectedEvent, DollarPrice)
VORLAND_MEMBERS(EatenFoodEvent, Price, FoodSize, Capacity)
VORLAND_MEMBERS(ChangedCapacityEvent, CapacityButtonPrice)
VORLAND_MEMBERS(ChangedSpeedEvent, SpeedButtonPrice)
VORLAND_MEMBERS(ChangedSizeEvent, SizeButtonPrice)
VORLAND_MEMBERS(PurchaseRefusedEvent, Missing)

}  // namespace Vorland::Game
