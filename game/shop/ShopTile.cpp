// ShopTile: the level, effect, affordability and MAX state of one shop button.
#include "game/shop/ShopTile.hpp"
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Mirrors one upgrade of the shop onto its button by polling: Refresh picks the count and price
// through `upgrade`, derives the maxed and affordable states, and writes texts, colours and
// visibility from them. A purchase therefore shows at the next Refresh, with no event needed. The
// limit and balance tests match those in GameCanvas::Purchase and its tint, so a change to either
// side has to be made in both.
VORLAND_REGISTER_TYPE(RegisterType<ShopTile>("Vorland.Game.ShopTile")
                          .Field("shop", &ShopTile::shop)
                          .Field("upgrade", &ShopTile::upgrade)
                          .Field("player", &ShopTile::player)
                          .Field("levelText", &ShopTile::levelText)
                          .Field("effectText", &ShopTile::effectText)
                          .Field("priceText", &ShopTile::priceText)
                          .Field("priceRow", &ShopTile::priceRow)
                          .Field("maxBadge", &ShopTile::maxBadge)
                          .Field("priceColor", &ShopTile::priceColor)
                          .Field("tooExpensiveColor", &ShopTile::tooExpensiveColor)
                          .Field("dimmedLineColor", &ShopTile::dimmedLineColor));

int32_t ShopTile::Count() const {
    if (!shop) return 0;
    switch (upgrade) {
        case ShopUpgrade::Speed: return shop->speedClickCount;
        case ShopUpgrade::Size: return shop->sizeClickCount;
        default: return shop->capacityClickCount;
    }
}

int32_t ShopTile::Price() const {
    if (!shop) return 0;
    switch (upgrade) {
        case ShopUpgrade::Speed: return shop->speedButtonPrice;
        case ShopUpgrade::Size: return shop->sizeButtonPrice;
        default: return shop->capacityButtonPrice;
    }
}

// The same test the shop makes before a purchase.
bool ShopTile::IsMaxed() const { return Count() > kPurchases - 1; }
// Inclusive, as in the shop: 50 coins cover a price of 50.
bool ShopTile::CanAfford() const { return PlayerPrefsEntries::Coin().Value() >= Price(); }

namespace {
std::string Percent(float factor) {
    // Rounded because factors are seldom exact in binary: 1.4 comes out just under 40 and would be
    // cut to 39. A factor of 0.75 gives "-25%", its sign coming from the number itself.
    const float p = std::round((factor - 1.0f) * 100.0f);
    // Keeps the cast to int below within range; NaN and infinity end here too.
    if (!std::isfinite(p) || std::fabs(p) > 1e6f) return "";
    return (p >= 0 ? "+" : "") + std::to_string(static_cast<int>(p)) + "%";
}
}  // namespace

std::string ShopTile::EffectLine() const {
    if (!player) return "";
    switch (upgrade) {
        case ShopUpgrade::Speed: return Percent(player->speedIncrease) + " speed";
        case ShopUpgrade::Size: return Percent(player->playerSizeInscrease) + " size";
        default: return "x" + std::to_string(player->capacityIncrease) + " capacity";
    }
}

void ShopTile::Refresh() {
    if (!shop) return;
    const bool maxed = IsMaxed();
    // Levels start at 1, so no purchases reads "Lv 1" and the fourth brings "Lv 5".
    if (levelText) levelText->text = maxed ? "Lv " + std::to_string(kPurchases + 1) : "Lv " + std::to_string(Count() + 1);
    if (effectText && player) effectText->text = EffectLine();
    if (priceText) priceText->color = CanAfford() ? priceColor : tooExpensiveColor;
    // The designer colours are read once, before the first write below; read any later, they could
    // pick up the dimmed colour and the lines would never brighten again.
    if (!linesRead_) {
        linesRead_ = true;
        if (levelText) levelColor_ = levelText->color;
        if (effectText) effectColor_ = effectText->color;
    }
    const bool dimmed = IsDimmed();
    if (levelText) levelText->color = dimmed ? dimmedLineColor : levelColor_;
    if (effectText) effectText->color = dimmed ? dimmedLineColor : effectColor_;
    // Equal values mean the row is in the wrong state (shown while maxed, or hidden while not), so
    // SetActive runs only on a change and not every frame.
    if (priceRow && priceRow->activeSelf() == maxed) priceRow->SetActive(!maxed);
    if (maxBadge && maxBadge->activeSelf() != maxed) maxBadge->SetActive(maxed);
}

}  // namespace Vorland::Game
