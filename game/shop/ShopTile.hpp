// ShopTile: what one upgrade's button of the shop shows besides its price — the upgrade's level
// ("Lv 2"), its effect ("x2 capacity"), a can't-afford state (the price turns red) and, once no
// purchase of it is left, a MAX badge in place of the price row. It reads the shop's counts and
// prices and the balance every frame and changes nothing of the shop itself.
// The level and effect lines keep their designer colours on a bright tile; on a dimmed one (the
// shop greys a tile it cannot sell) they turn dimmedLineColor, dark enough to read on the grey.
#pragma once
#include <string>
#include "engine/assets/EnumNames.hpp"
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/Text.hpp"
#include "framework/modules/TypeName.hpp"
#include "game/player/Player.hpp"
#include "game/shop/GameCanvas.hpp"

namespace Vorland::Game {

enum class ShopUpgrade { Capacity = 0, Speed = 1, Size = 2 };
VORLAND_ENUM_NAMES(ShopUpgrade, {"Capacity", ShopUpgrade::Capacity}, {"Speed", ShopUpgrade::Speed}, {"Size", ShopUpgrade::Size})

class ShopTile : public Vorland::Engine::Behaviour {
public:
    // Purchases of one upgrade the shop accepts (counts 0 to 3).
    static constexpr int32_t kPurchases = 4;

    Vorland::Engine::Ref<GameCanvas> shop;
    ShopUpgrade upgrade = ShopUpgrade::Capacity;
    // The character whose upgrade factors the effect line states; without one the line is left as is.
    Vorland::Engine::Ref<Player> player;
    Vorland::Engine::Ref<Vorland::Engine::Text> levelText, effectText, priceText;
    // Shown while a purchase is left, and once none is.
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> priceRow, maxBadge;
    Vorland::Engine::Color priceColor{0.15f, 0.27f, 0.33f, 1};
    Vorland::Engine::Color tooExpensiveColor{0.86f, 0.2f, 0.22f, 1};
    Vorland::Engine::Color dimmedLineColor = Vorland::Engine::Color::FromHex(0x121212);

    bool IsMaxed() const;
    bool CanAfford() const;
    // The shop shows this tile dimmed: the balance does not cover the price, or nothing is left.
    bool IsDimmed() const { return IsMaxed() || !CanAfford(); }
    // The effect line for the player's factors, e.g. "x2 capacity", "+40% speed".
    std::string EffectLine() const;

protected:
    void OnActivate() override { Refresh(); }
    void OnFrame() override { Refresh(); }

private:
    void Refresh();
    int32_t Count() const;
    int32_t Price() const;
    bool linesRead_ = false;
    Vorland::Engine::Color levelColor_, effectColor_;  // the lines' designer colours
};

VORLAND_TYPE_NAME(ShopTile)

}  // namespace Vorland::Game
