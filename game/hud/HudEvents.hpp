// Events the heads-up display publishes for moments no gameplay event marks on its own, so that
// sound and vibration can hook them: a sale that turns a load into pickups, and a refused purchase.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Game {

// The character entered the sell zone carrying food worth TotalFoodPrice (above 0).
struct SaleStartedEvent {
    explicit SaleStartedEvent(int32_t totalFoodPrice) : TotalFoodPrice(totalFoodPrice) {}
    const int32_t TotalFoodPrice;
};

// Which shop purchase a moment is about.
enum class UpgradeKind : int32_t { Capacity = 0, Speed = 1, Size = 2 };

// A shop tile was tapped and nothing was bought: Missing coins short of the price, or 0 when the
// upgrade is already at its maximum.
struct PurchaseRefusedEvent {
    PurchaseRefusedEvent(UpgradeKind kind, int32_t missing) : Kind(kind), Missing(missing) {}
    const UpgradeKind Kind;
    const int32_t Missing;
};

VORLAND_TYPE_NAME(SaleStartedEvent)
VORLAND_TYPE_NAME(PurchaseRefusedEvent)
VORLAND_MEMBERS(SaleStartedEvent, TotalFoodPrice)
VORLAND_MEMBERS(PurchaseRefusedEvent, Missing)

}  // namespace Vorland::Game
