// Autoplayer: a simple greedy player: eat what fits, sell when full, collect dollars, buy what is missing.
#include "game/autoplay/Autoplayer.hpp"
#include <cstdio>
#include "game/core/Saturating.hpp"
#include <limits>
#include <vector>
#include "engine/core/SceneObject.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiElementLocator.hpp"
#include "game/economy/CoinText.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/zones/SellArea.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

namespace {
constexpr int kStickPointer = 7;
constexpr int kTapPointer = 0;

template <class T>
T* FindActive() {
    return Runtime::Current().Service<SceneManager>().FindObjectOfType<T>(false);
}
template <class T>
std::vector<T*> FindAllActive() {
    return Runtime::Current().Service<SceneManager>().FindObjectsOfType<T>(false);
}
}  // namespace

void Autoplayer::Tap(Vector2 pos) {
    if (pointerHeld_) {
        Up(kTapPointer, pos);
        pointerHeld_ = false;
        return;
    }
    Down(kTapPointer, pos);
    pointerHeld_ = true;
}

bool Autoplayer::ClickObject(const std::string& objectName) {
    auto centre = UiElementLocator::ScreenCenter(objectName);
    if (!centre) return false;
    Tap(*centre);
    return true;
}

void Autoplayer::ReleaseStick() {
    if (!stickDown_) return;
    Up(kStickPointer, stickOrigin_);
    stickDown_ = false;
}

void Autoplayer::Steer(Vector3 from, Vector3 to) {
    Vector3 d = to - from;
    d.y = 0;
    Vector2 dir{d.x, d.z};
    float len = dir.magnitude();
    if (len < 0.05f) {
        ReleaseStick();
        return;
    }
    dir = dir / len;
    auto* stick = FindActive<Joystick>();
    if (!stick) return;
    auto* rt = stick->sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    Rect area = rt->GetScreenRect();
    if (!stickDown_) {
        stickOrigin_ = area.center();
        Down(kStickPointer, stickOrigin_);
        stickDown_ = true;
        return;
    }
    float reach = stick->ScreenHandleRange() * 0.8f;
    Move(kStickPointer, stickOrigin_ + dir * reach);
}

std::string Autoplayer::Describe() const {
    std::string out = "goal=" + goal_;
    if (Player* p = FindActive<Player>()) {
        Vector3 pos = p->transform().position();
        char buf[200];
        std::snprintf(buf, sizeof buf, " pos=(%.1f,%.1f,%.1f) load=%.0f/%.0f price=%d stick=(%.2f,%.2f) coins=%d", pos.x, pos.y, pos.z, p->collectedFood(),
                      p->playerCapacityMaxAmount, p->totalFoodPrice, p->joystick ? p->joystick->Horizontal() : 0.0f,
                      p->joystick ? p->joystick->Vertical() : 0.0f, PlayerPrefsEntries::Coin().Value());
        out += buf;
    }
    return out;
}

Autoplayer::Plan Autoplayer::CheapestUnlock(const Player& player, const GameCanvas& shop, const std::vector<Food*>& foods) {
    Plan best;
    int64_t bestCost = std::numeric_limits<int64_t>::max();
    for (Food* f : foods) {
        // Size purchases needed: the largest edible size grows by playerFoodIncrease each time.
        int sizes = 0;
        float maxSize = player.playerFoodMaxAmount;
        while (f->size > maxSize && sizes + shop.sizeClickCount < 4) { maxSize *= player.playerFoodIncrease; ++sizes; }
        if (f->size > maxSize) continue;
        int caps = 0;
        float cap = player.playerCapacityMaxAmount;
        while (static_cast<float>(f->capacity) >= static_cast<float>(SaturatingCast<int32_t>(cap)) && caps + shop.capacityClickCount < 4) {
            cap *= static_cast<float>(player.capacityIncrease);
            ++caps;
        }
        if (static_cast<float>(f->capacity) >= static_cast<float>(SaturatingCast<int32_t>(cap))) continue;
        int64_t cost = 0, p = shop.sizeButtonPrice;
        for (int i = 0; i < sizes; ++i, p = SaturatingMul<int64_t>(p, shop.priceButtonAmount)) cost = SaturatingAdd(cost, p);
        p = shop.capacityButtonPrice;
        for (int i = 0; i < caps; ++i, p = SaturatingMul<int64_t>(p, shop.priceButtonAmount)) cost = SaturatingAdd(cost, p);
        if ((sizes > 0 || caps > 0) && cost < bestCost) {
            bestCost = cost;
            best = {true, sizes, caps};
        }
    }
    return best;
}

void Autoplayer::Tick() {
    if (pointerHeld_) {  // finish a tap: up one frame after down
        Tap(Input::primaryPointerPosition());
        return;
    }
    if (cooldownFrames_ > 0) {
        --cooldownFrames_;
        return;
    }
    if (auto* win = FindActive<WinCanvas>(); win && win->sceneObject().activeInHierarchy()) {
        goal_ = "next level";
        ReleaseStick();
        if (win->nextLevelButton) ClickObject(win->nextLevelButton->sceneObject().name());
        cooldownFrames_ = 30;
        return;
    }
    if (auto* main = FindActive<MainCanvas>(); main && main->sceneObject().activeInHierarchy()) {
        goal_ = "start";
        Tap({static_cast<float>(Runtime::Current().screenWidth) * 0.5f, static_cast<float>(Runtime::Current().screenHeight) * 0.8f});
        return;
    }
    Player* player = FindActive<Player>();
    GameCanvas* shop = FindActive<GameCanvas>();
    if (!player || !shop) {
        ReleaseStick();
        return;
    }
    Vector3 me = player->transform().position();
    float cap = player->playerCapacityMaxAmount;
    float maxSize = player->playerFoodMaxAmount;
    int32_t coins = PlayerPrefsEntries::Coin().Value();

    std::vector<Food*> foods;
    for (Food* f : FindAllActive<Food>())
        if (f->isTrigger()) foods.push_back(f);
    auto nearest = [&](auto& items) {
        std::remove_reference_t<decltype(items.front())> best = nullptr;
        float bd = std::numeric_limits<float>::max();
        for (auto* it : items) {
            float dd = Vector3::SqrDistance(it->transform().position(), me);
            if (dd < bd || !best) { bd = dd; best = it; }  // also far or unreachable ones: never none
        }
        return best;
    };
    std::vector<Food*> edible;
    bool needSize = false, needCapacity = false;
    for (Food* f : foods) {
        bool fits = f->size <= maxSize;
        bool room = static_cast<float>(f->capacity) < cap;
        if (fits && room) edible.push_back(f);
        if (!fits) needSize = true;
        if (!room) needCapacity = true;
    }
    bool full = player->collectedFood() >= cap;
    auto* sell = FindActive<SellArea>();
    auto* upgrade = FindActive<UpgradeArea>();

    if (leaveZoneFrames_ > 0) {
        --leaveZoneFrames_;
        Steer(me, me + Vector3{0, 0, 3});
        return;
    }
    std::vector<Dollar*> dollars = FindAllActive<Dollar>();
    if (!dollars.empty() && !full) {
        goal_ = "collect dollars";
        Steer(me, nearest(dollars)->transform().position());
        return;
    }
    if ((full || (edible.empty() && player->totalFoodPrice > 0)) && sell) {
        goal_ = "sell";
        Vector3 target = sell->transform().position();
        if (Vector3::Distance(Vector3{me.x, 0, me.z}, Vector3{target.x, 0, target.z}) < 0.6f) leaveZoneFrames_ = 20;
        Steer(me, target);
        return;
    }
    if (!edible.empty()) {
        goal_ = "eat";
        Steer(me, nearest(edible)->transform().position());
        return;
    }
    if ((needSize || needCapacity) && upgrade) {
        // The cheapest set of purchases that makes some remaining food edible; buy its next step.
        Plan plan = CheapestUnlock(*player, *shop, foods);
        if (!plan.found) {
            goal_ = "stuck: no upgrade can make the remaining food edible";
            ReleaseStick();
            return;
        }
        bool buyCapacity = plan.capacity > 0;
        goal_ = buyCapacity ? "buy capacity" : "buy size";
        int32_t price = buyCapacity ? shop->capacityButtonPrice : shop->sizeButtonPrice;
        bool inside = shop->upgradePanel && shop->upgradePanel->activeInHierarchy();
        if (coins < price) {
            // Not enough yet: sell what is carried, or wait for pickups still spawning.
            goal_ += " (saving up)";
            if (player->totalFoodPrice > 0 && sell) Steer(me, sell->transform().position());
            else ReleaseStick();
            return;
        }
        if (!inside) {
            Steer(me, upgrade->transform().position());
            return;
        }
        ReleaseStick();
        if (buyCapacity) {
            ClickObject("CapacityButton");
        } else if (shop->sizeButton && shop->sizeButton->interactable) {
            ClickObject(shop->sizeButton->sceneObject().name());
        }
        cooldownFrames_ = 15;
        return;
    }
    ReleaseStick();
}

}  // namespace Vorland::Game
