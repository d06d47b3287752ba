// LevelCheck: each level built into a staging scene, looked at, and taken down again.
#include "game/autoplay/LevelCheck.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <nlohmann/json.hpp>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Bounds.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "game/autoplay/NavGrid.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"
#include "game/shop/GameCanvas.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

namespace {

// Each upgrade is bought at most this many times (the shop's rule).
constexpr int kMaxPurchases = 4;
// What rises into this height band (knee to head) stands in the character's way; the ground does not.
constexpr float kBlockFrom = 0.15f, kBlockTo = 1.8f;

std::string NameOf(const SceneObject& o) {
    std::string name = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) name = t->sceneObject().name() + "/" + name;
    return name;
}

std::string Where(Vector3 p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
    return buf;
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Every {"ref": id} inside a component of the game's own (not an engine part), anywhere in a scene's
// text: the objects such a component may move, open, hide or remove during play.
void GameReferences(const nlohmann::json& j, bool inGamePart, std::set<std::string>& out) {
    if (j.is_array()) {
        for (const auto& e : j) GameReferences(e, inGamePart, out);
        return;
    }
    if (!j.is_object()) return;
    bool game = inGamePart;
    if (auto t = j.find("type"); t != j.end() && t->is_string()) {
        const TypeInfo* info = TypeRegistry::Instance().Find(t->get<std::string>());
        if (info && info->kind == TypeKind::Component) game = info->name.rfind("Vorland.Engine.", 0) != 0;
    }
    if (game)
        if (auto r = j.find("ref"); r != j.end() && r->is_string()) out.insert(r->get<std::string>());
    for (const auto& [key, value] : j.items()) GameReferences(value, game, out);
}

// The object and its parents carry engine parts only, and no part of the game's own names any of
// them: nothing can move, open or remove it during play.
bool EngineOnly(const SceneObject& o, const std::set<const SceneObject*>& named = {}) {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        if (named.count(&t->sceneObject())) return false;
        for (const auto& c : t->sceneObject().components()) {
            const Component& part = *c;
            const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(part)));
            // Parts the data cannot name (the transform) are the engine's own.
            if (info && info->name.rfind("Vorland.Engine.", 0) != 0) return false;
        }
    }
    return true;
}

template <class T>
std::vector<T*> All(const Scene& scene) {
    std::vector<T*> out;
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

bool Contains(const Bounds& b, Vector3 p, float margin) {
    return p.x >= b.min().x - margin && p.x <= b.max().x + margin && p.z >= b.min().z - margin && p.z <= b.max().z + margin;
}

// The largest food size and capacity the character reaches after `n` purchases, as the character
// computes them (in 32-bit floats, one factor per purchase; capacity truncated as the food sees it).
float SizeAfter(const Player& p, int n) {
    float v = p.playerFoodMaxAmount;
    for (int i = 0; i < n; ++i) v *= p.playerFoodIncrease;
    return v;
}
double CapacityAfter(const Player& p, int n) {
    float v = p.playerCapacityMaxAmount;
    for (int i = 0; i < n; ++i) v *= static_cast<float>(p.capacityIncrease);
    return std::trunc(static_cast<double>(v));
}
bool Edible(const Food& f, float maxSize, double capacity) { return f.size <= maxSize && static_cast<double>(f.capacity) < capacity; }

// The price of the n-th purchase (from 0) of an upgrade, in 64 bits so that no factor overflows.
double PriceOf(int32_t first, int32_t factor, int n) {
    double price = first;
    for (int i = 0; i < n; ++i) price *= factor;
    return price;
}

void Judge(const std::string& scenePath, Scene& staging, const std::set<const SceneObject*>& named, std::vector<std::string>& errors);

// Builds the level, judges it, and takes it down again whatever happens on the way.
void CheckLevel(AssetDatabase& db, const std::string& scenePath, std::vector<std::string>& errors) {
    Scene staging("(level check) " + scenePath, 0);
    std::unordered_map<std::string, SceneObject*> ids;
    std::set<const SceneObject*> named;
    try {
        BuildSceneForCheck(db, scenePath, staging, &ids);
        std::set<std::string> refs;
        GameReferences(db.ReadJsonFile(scenePath + ".json"), false, refs);
        for (const std::string& id : refs)
            if (auto it = ids.find(id); it != ids.end() && it->second) named.insert(it->second);
    } catch (const std::exception&) {
        staging.DestroyAllObjects();
        return;  // the data check names what does not build
    }
    try {
        Judge(scenePath, staging, named, errors);
    } catch (const std::exception& e) {
        errors.push_back(scenePath + ".json: the level cannot be judged: " + e.what());
    }
    staging.DestroyAllObjects();
}

void Judge(const std::string& scenePath, Scene& staging, const std::set<const SceneObject*>& named, std::vector<std::string>& errors) {
    const std::string file = scenePath + ".json: ";
    auto refuse = [&](const std::string& what) { errors.push_back(file + what); };
    const std::vector<Player*> players = All<Player>(staging);
    // (A trial build leaves every object inactive until it is placed, so the designed active
    // state is not looked at: what is built is judged.)
    const std::vector<Food*> foods = All<Food>(staging);
    if (players.size() != 1 || foods.empty()) {
        return;  // not a level of this game's kind: nothing to judge
    }
    const Player& player = *players.front();

    // The character's body: its solid colliders (the ones on a body of its own).
    float radius = 0;
    bool hasBody = false;
    for (Collider* c : player.sceneObject().GetComponentsInChildren<Collider>(true)) {
        if (c->isTrigger || !c->enabled()) continue;
        const Vector3 size = c->bounds().size();
        const int flat = (size.x <= 1e-6f) + (size.y <= 1e-6f) + (size.z <= 1e-6f);
        if (!(flat < 2) || !std::isfinite(size.x + size.y + size.z)) continue;
        hasBody = true;
        radius = std::max(radius, 0.5f * std::min(size.x, size.z));
    }
    if (!hasBody) {
        refuse("the character " + NameOf(player.sceneObject()) + " has no collider with a size (a point or a line touches nothing)");
        return;
    }

    // The field: the fixed solid colliders. Under the character's height band they are ground,
    // inside it they are obstacles (of engine parts only; see EngineOnly).
    std::vector<Bounds> fixed, grounds, obstacles;
    for (Collider* c : All<Collider>(staging)) {
        if (c->isTrigger || !c->enabled() || c->attachedRigidBody()) continue;
        const Bounds b = c->bounds();
        if (!std::isfinite(b.min().x + b.max().x + b.min().y + b.max().y + b.min().z + b.max().z)) continue;
        fixed.push_back(b);
        if (b.max().y <= kBlockFrom) grounds.push_back(b);
        else if (b.min().y < kBlockTo && EngineOnly(c->sceneObject(), named)) obstacles.push_back(b);
    }
    NavGrid grid;
    if (!fixed.empty()) {
        Bounds extent = fixed.front();
        for (const Bounds& b : fixed) extent.Encapsulate(b);
        grid.Build(extent, obstacles, std::max(0.05f, radius * 0.9f), 0.25f);
    }
    const Vector3 start = player.transform().position();

    const float maxSize = SizeAfter(player, kMaxPurchases);
    const double maxCapacity = CapacityAfter(player, kMaxPurchases);
    for (Food* f : foods) {
        const std::string name = "the food " + NameOf(f->sceneObject());
        Collider* trigger = nullptr;
        for (Collider* c : f->sceneObject().GetComponentsInChildren<Collider>(true))
            if (c->isTrigger && c->enabled()) trigger = c;
        if (!trigger) {
            refuse(name + " has no trigger collider: the character can never touch it");
            continue;
        }
        const Bounds b = trigger->bounds();
        const Vector3 at = b.center;
        if (!std::isfinite(at.x + at.y + at.z)) {
            refuse(name + " has no finite position");
            continue;
        }
        if (!(f->size <= maxSize))
            refuse(name + " at " + Where(at) + " has size " + Num(f->size) + ", more than the character can ever eat (" +
                   Num(maxSize) + " after " + std::to_string(kMaxPurchases) + " size upgrades)");
        else if (!(static_cast<double>(f->capacity) < maxCapacity))
            refuse(name + " at " + Where(at) + " takes capacity " + std::to_string(f->capacity) + ", as much as or more than the character can ever carry (" +
                   std::to_string(static_cast<long long>(maxCapacity)) + " after " + std::to_string(kMaxPurchases) + " capacity upgrades)");
        if (fixed.empty() || !EngineOnly(f->sceneObject().transform().parent() ? f->sceneObject().transform().parent()->sceneObject() : f->sceneObject())) {
            continue;
        }
        // Ground under the food: it lies on the field when some fixed collider spans its place.
        bool over = false;
        float floorTop = -std::numeric_limits<float>::infinity();
        for (const Bounds& g : fixed)
            if (Contains(g, at, 0.5f)) over = true;
        for (const Bounds& g : grounds)
            if (Contains(g, at, 0)) floorTop = std::max(floorTop, g.max().y);
        if (!over) {
            refuse(name + " at " + Where(at) + " lies outside the field: nothing is under it");
            continue;
        }
        if (b.max().y < floorTop - 0.05f) {
            refuse(name + " at " + Where(at) + " lies below the floor (its top at " + Num(b.max().y) + ", the floor at " +
                   Num(floorTop) + ")");
            continue;
        }
        if (!grid.empty() && grid.FindPath(start, {at.x, 0, at.z}).empty())
            refuse(name + " at " + Where(at) + " cannot be reached: the level's obstacles close off every way from the character at " + Where(start));
    }

    // The purse: from 0, each purchase paid by the food edible before it. A state is how many size
    // and capacity upgrades were bought; it is reachable when the food edible in the state before
    // pays for everything bought so far plus the next purchase.
    std::vector<GameCanvas*> shops = All<GameCanvas>(staging);
    if (shops.size() == 1) {
        const GameCanvas& shop = *shops.front();
        auto value = [&](int s, int c) {
            double v = 0;
            const float size = SizeAfter(player, s);
            const double capacity = CapacityAfter(player, c);
            for (Food* f : foods)
                if (Edible(*f, size, capacity)) v += std::max<int32_t>(0, f->price);
            return v;
        };
        auto cost = [&](int s, int c) {
            double v = 0;
            for (int i = 0; i < s; ++i) v += PriceOf(shop.sizeButtonPrice, shop.priceButtonAmount, i);
            for (int i = 0; i < c; ++i) v += PriceOf(shop.capacityButtonPrice, shop.priceButtonAmount, i);
            return v;
        };
        bool reach[kMaxPurchases + 1][kMaxPurchases + 1] = {};
        reach[0][0] = true;
        bool winnable = false;
        for (int s = 0; s <= kMaxPurchases; ++s)
            for (int c = 0; c <= kMaxPurchases; ++c) {
                if (!reach[s][c]) continue;
                const float size = SizeAfter(player, s);
                const double capacity = CapacityAfter(player, c);
                if (std::all_of(foods.begin(), foods.end(), [&](Food* f) { return Edible(*f, size, capacity); })) winnable = true;
                const double purse = value(s, c) - cost(s, c);
                if (s < kMaxPurchases && purse >= PriceOf(shop.sizeButtonPrice, shop.priceButtonAmount, s)) reach[s + 1][c] = true;
                if (c < kMaxPurchases && purse >= PriceOf(shop.capacityButtonPrice, shop.priceButtonAmount, c)) reach[s][c + 1] = true;
            }
        const bool eachEdible = std::all_of(foods.begin(), foods.end(), [&](Food* f) { return Edible(*f, maxSize, maxCapacity); });
        if (eachEdible && !winnable)
            refuse("the level's food cannot pay for the upgrades its own food needs: from an empty purse, the food edible at each step does not "
                   "cover the next size or capacity upgrade (prices " + std::to_string(shop.sizeButtonPrice) + " and " +
                   std::to_string(shop.capacityButtonPrice) + ", times " + std::to_string(shop.priceButtonAmount) + " per purchase)");
    }
}

}  // namespace

std::vector<std::string> CheckLevelsCanBeWon(AssetDatabase& db) {
    std::vector<std::string> errors;
    std::vector<Vorland::Tessel::Common::ModuleManagement::ModuleRegistry*> registries;
    try {
        registries = db.LoadAll<Vorland::Tessel::Common::ModuleManagement::ModuleRegistry>("ModuleRegistry");
    } catch (const std::exception&) {
        return errors;
    }
    if (registries.size() != 1) return errors;
    std::vector<std::string> scenes;
    for (const auto& m : registries.front()->modules)
        if (const auto* database = dynamic_cast<const Vorland::Tessel::Common::LevelManagement::Databases::SceneLevelDatabase*>(m.get()))
            for (const SceneReference& level : database->levels)
                if (!level.scenePath.empty() && std::find(scenes.begin(), scenes.end(), level.scenePath) == scenes.end()) scenes.push_back(level.scenePath);
    for (const std::string& scene : scenes) CheckLevel(db, scene, errors);
    return errors;
}

}  // namespace Vorland::Game
