// Autoplayer: a simple greedy player: eat what fits, sell when full, collect dollars, buy what is missing.
#include "game/autoplay/Autoplayer.hpp"
#include "game/autoplay/ElementTactics.hpp"
#include <cstdio>
#include "game/core/Saturating.hpp"
#include <limits>
#include <vector>
#include "engine/core/SceneObject.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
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
// Walking speed (metres per second) below which the autoplayer buys speed when it can spare the coins
// (levels that start slower than this are the ones that need it).
constexpr float kComfortableSpeed = 5.9f;

// A small number per searched type, the index of its kept search.
size_t NextKeptSlot() {
    static size_t next = 0;
    return next++;
}
template <class T>
size_t KeptSlot() {
    static const size_t slot = NextKeptSlot();
    return slot;
}
}  // namespace

template <class T>
struct Autoplayer::Kept : KeptBase {
    KeptSearch<T> search;
};

SceneManager& Autoplayer::Scenes() const {
    if (!scenes_) scenes_ = &runtime_.Service<SceneManager>();
    return *scenes_;
}

template <class T>
KeptSearch<T>& Autoplayer::Keep() const {
    const size_t index = KeptSlot<T>();
    if (kept_.size() <= index) kept_.resize(index + 1);
    auto& slot = kept_[index];
    if (!slot) slot = std::make_unique<Kept<T>>();
    return static_cast<Kept<T>&>(*slot).search;
}

template <class T>
T* Autoplayer::FindActive() const {
    return Keep<T>().FirstActive(Scenes());
}

template <class T>
const std::vector<T*>& Autoplayer::FindAllActive() const {
    return Keep<T>().Active(Scenes());
}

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
    dir = ElementTactics::Dodge(from, dir / len);
    auto* stick = FindActive<Joystick>();
    if (!stick) return;
    auto* rt = stick->sceneObject().GetComponent<RectTransform>();
    if (!rt) return;
    if (!stickDown_) {
        stickOrigin_ = rt->GetScreenRect().center();
        Down(kStickPointer, stickOrigin_);
        stickDown_ = true;
        stickReach_ = -1;
        return;
    }
    // The handle's reach on screen, taken once per press like the origin (the stick's layout
    // stays put while a finger holds it), and again should the screen change size.
    const Vector2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (stickReach_ < 0 || screen != reachScreen_) {
        stickReach_ = stick->ScreenHandleRange() * 0.8f;
        reachScreen_ = screen;
    }
    Move(kStickPointer, stickOrigin_ + dir * stickReach_);
}

void Autoplayer::EnsureGrid(const Player& player) {
    // An opened gate frees the cells its door stood on: the grid is built again then.
    const int gates = ElementTactics::OpenGates();
    if (gridLevel_ == player.GetInstanceID() && gridGates_ == gates && !grid_.empty()) return;
    gridLevel_ = player.GetInstanceID();
    gridGates_ = gates;
    path_.clear();
    // Solid colliders without a body stand still for the whole level: the ground, walls, obstacles.
    // What rises into the character's height band (knee to head) blocks; the ground does not.
    std::vector<Bounds> solid;
    Bounds extent;
    bool any = false;
    auto take = [&](Collider* c) {
        if (c->isTrigger || !c->isActiveAndEnabled() || c->attachedRigidBody()) return;
        Bounds b = c->bounds();
        if (!any) extent = b, any = true;
        else extent.Encapsulate(b);
        if (b.max().y > 0.15f && b.min().y < 1.8f) solid.push_back(b);
    };
    for (auto* c : FindAllActive<BoxCollider>()) take(c);
    for (auto* c : FindAllActive<SphereCollider>()) take(c);
    for (auto* c : FindAllActive<CapsuleCollider>()) take(c);
    if (!any) {
        grid_ = NavGrid{};
        return;
    }
    // The character's capsule radius plus a margin, so paths keep it off the edges.
    grid_.Build(extent, solid, 0.8f);
}

void Autoplayer::WalkTo(Vector3 from, Vector3 to) {
    const Vector3 flatTo{to.x, 0, to.z};
    // A plan in hand is kept while its goal stays put and the walk makes progress; switching
    // between it and the straight line at every frame would make the character dither at corners.
    bool keep = !path_.empty() && Vector3::SqrDistance(pathGoal_, flatTo) <= 0.25f && ++pathAge_ <= 300;
    if (Vector3::SqrDistance(from, progressMark_) > 0.04f) {
        progressMark_ = from;
        stuckFrames_ = 0;
    } else if (++stuckFrames_ > 40) {
        stuckFrames_ = 0;
        keep = false;
    }
    if (!keep) {
        path_.clear();
        if (grid_.empty() || grid_.LineClear(from, flatTo)) {
            Steer(from, to);
            return;
        }
        path_ = grid_.FindPath(from, flatTo);
        pathGoal_ = flatTo;
        pathAge_ = 0;
        if (path_.empty()) {  // nothing leads there: try the straight line and let physics slide
            Steer(from, to);
            return;
        }
    }
    // Skip waypoints already reached or already in clear sight of the next one.
    while (path_.size() > 1 && (Vector3::SqrDistance(Vector3{from.x, 0, from.z}, path_.front()) < 0.16f || grid_.LineClear(from, path_[1])))
        path_.erase(path_.begin());
    Steer(from, path_.size() == 1 ? to : path_.front());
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
        std::snprintf(buf, sizeof buf, " grid=%s path=%zu", grid_.empty() ? "none" : (grid_.Blocked(pos) ? "blocked-here" : "free-here"), path_.size());
        out += buf;
        for (const Vector3& w : path_) {
            std::snprintf(buf, sizeof buf, " (%.1f,%.1f)", w.x, w.z);
            out += buf;
        }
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
        // As a person would, it looks at the win screen for a second (the last load's payout
        // lands, the summary pops in) before the next-level button.
        if (!winSeen_) {
            winSeen_ = true;
            cooldownFrames_ = 60;
            return;
        }
        if (win->nextLevelButton) ClickObject(win->nextLevelButton->sceneObject().name());
        cooldownFrames_ = 30;
        return;
    }
    winSeen_ = false;
    if (auto* main = FindActive<MainCanvas>(); main && main->sceneObject().activeInHierarchy()) {
        goal_ = "start";
        // A level rebuilt under a held stick (a reload) starts with the stick still down: let go first.
        if (stickDown_) {
            ReleaseStick();
            return;
        }
        Tap({static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.8f});
        return;
    }
    Player* player = FindActive<Player>();
    GameCanvas* shop = FindActive<GameCanvas>();
    if (!player || !shop) {
        ReleaseStick();
        return;
    }
    Vector3 me = player->transform().position();
    EnsureGrid(*player);
    float cap = player->playerCapacityMaxAmount;
    float maxSize = player->playerFoodMaxAmount;
    // The coins are read from the stored preferences, only on the ways that look at them.
    auto coins = [] { return PlayerPrefsEntries::Coin().Value(); };

    std::vector<Food*>& foods = foods_;
    foods.clear();
    for (Food* f : FindAllActive<Food>())
        if (f->isTrigger()) foods.push_back(f);
    ElementTactics::DropLocked(foods);
    auto nearest = [&](auto& items) {
        std::decay_t<decltype(items.front())> best = nullptr;
        float bd = std::numeric_limits<float>::max();
        for (auto* it : items) {
            float dd = Vector3::SqrDistance(it->transform().position(), me);
            if (dd < bd || !best) { bd = dd; best = it; }  // also far or unreachable ones: never none
        }
        return best;
    };
    std::vector<Food*>& edible = edible_;
    edible.clear();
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
    const std::vector<Dollar*>& dollars = FindAllActive<Dollar>();
    if (!dollars.empty() && !full) {
        goal_ = "collect dollars";
        WalkTo(me, nearest(dollars)->transform().position());
        return;
    }
    if ((full || (edible.empty() && player->totalFoodPrice > 0)) && sell) {
        goal_ = "sell";
        Vector3 target = sell->transform().position();
        if (Vector3::Distance(Vector3{me.x, 0, me.z}, Vector3{target.x, 0, target.z}) < 0.6f) leaveZoneFrames_ = 20;
        WalkTo(me, target);
        return;
    }
    // A slow walker on a wide field spends its time walking: with nothing carried and coins for a
    // speed step on top of the next unlock it needs, it buys one, up to a comfortable pace.
    if (upgrade && player->collectedFood() <= 0 && shop->speedClickCount < 4 && player->movementSpeed < kComfortableSpeed) {
        int64_t reserve = 0;
        if (needSize || needCapacity)
            if (Plan plan = CheapestUnlock(*player, *shop, foods); plan.found) reserve = plan.capacity > 0 ? shop->capacityButtonPrice : shop->sizeButtonPrice;
        if (coins() >= shop->speedButtonPrice + reserve) {
            goal_ = "buy speed";
            if (!(shop->upgradePanel && shop->upgradePanel->activeInHierarchy())) {
                WalkTo(me, upgrade->transform().position());
                return;
            }
            ReleaseStick();
            ClickObject("SpeedButton");
            cooldownFrames_ = 15;
            return;
        }
    }
    if (!edible.empty()) {
        goal_ = "eat";
        Food* food = ElementTactics::Choose(edible, me, eating_);
        eating_ = food->GetInstanceID();
        Vector3 to = food->transform().position();
        if (auto detour = ElementTactics::Detour(*player, me, to, true)) {
            goal_ = "eat (by way of an element)";
            to = *detour;
        }
        WalkTo(me, to);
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
        if (coins() < price) {
            // Not enough yet: sell what is carried, or wait for pickups still spawning.
            goal_ += " (saving up)";
            if (player->totalFoodPrice > 0 && sell) WalkTo(me, sell->transform().position());
            else ReleaseStick();
            return;
        }
        if (!inside) {
            WalkTo(me, upgrade->transform().position());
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
