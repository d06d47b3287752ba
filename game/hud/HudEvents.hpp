// The event the heads-up display publishes for a moment no gameplay event marks on its own, so that
// sound and vibration can hook it: a sale that turns a load into pickups. (A refused purchase is the
// shop's own PurchaseRefusedEvent.)
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

// The character entered the sell zone carrying food worth TotalFoodPrice (above 0).
struct SaleStartedEvent {
    explicit SaleStartedEvent(int32_t totalFoodPrice) : TotalFoodPrice(totalFoodPrice) {}
    const int32_t TotalFoodPrice;
};

VORLAND_TYPE_NAME(SaleStartedEvent)
VORLAND_MEMBERS(SaleStartedEvent, TotalFoodPrice)

}  // namespace Vorland::Game
