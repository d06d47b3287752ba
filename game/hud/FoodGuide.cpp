// FoodGuide: the food-left bar, the arrow at the character's feet and the edge markers.
#include "game/hud/FoodGuide.hpp"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/camera/GameCamera.hpp"
#include "game/elements/Elements.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
using namespace HudWidgets;

namespace {
constexpr float kBarWidth = 330, kBarHeight = 66, kBarInset = 10;
// The arrow's colours: toward food, and toward the sell spot when the character is full.
constexpr Color kArrowFood{1.0f, 0.97f, 0.86f, 1.0f};
constexpr Color kArrowSell{1.0f, 0.45f, 0.16f, 1.0f};
constexpr float kMarkerSize = 92;
// Clear space kept between a marker and a panel or another marker, and the step by which a
// blocked marker moves in along its ray toward the character (at most kMarkerSteps steps).
constexpr float kMarkerGap = 8, kMarkerStep = 16;
constexpr int kMarkerSteps = 48;

// The disc of radius r at c touches the rectangle (edges included).
bool DiscTouches(Vector2 c, float r, const Rect& rect) {
    const float nx = std::clamp(c.x, rect.x, rect.x + rect.width), ny = std::clamp(c.y, rect.y, rect.y + rect.height);
    return (c.x - nx) * (c.x - nx) + (c.y - ny) * (c.y - ny) <= r * r;
}
}  // namespace

void FoodGuide::Build(HudContext& ctx) {
    Transform& root = ctx.canvas->transform();
    // Under the coin panel (pinned top right, 330 x 110, 40 from the corner).
    Image& bar = Panel(root, "FoodLeftBar", {1, 1}, {-40 - kBarWidth / 2, -40 - 110 - 18 - kBarHeight / 2}, {kBarWidth, kBarHeight},
                       Rgb(0x264653, 0.8f));
    bar.cornerRadius = kBarHeight / 2;
    bar.GetComponent<RectTransform>()->fitSafeArea = true;
    bar_ = Ref<SceneObject>(bar.sceneObject());
    ctx.panels.push_back(Ref<RectTransform>(bar.GetComponent<RectTransform>()));
    barWidth_ = kBarWidth - 2 * kBarInset;
    Image& fill = Panel(bar.transform(), "Fill", {0, 0.5f}, {kBarInset, 0}, {barWidth_, kBarHeight - 2 * kBarInset}, Rgb(0x8AC926));
    fill.cornerRadius = (kBarHeight - 2 * kBarInset) / 2;
    barFill_ = Ref<RectTransform>(fill.GetComponent<RectTransform>());
    barFill_->pivot = {0, 0.5f};
    barLabel_ = Ref<Text>(&Label(bar.transform(), "Count", "", {0.5f, 0.5f}, {0, 0}, {kBarWidth, kBarHeight}, 38, Color::white()));

    if (ctx.arrow) {
        SceneObject* pivot = SceneObject::Create("ArrowPivot", ctx.worldRoot->sceneObject().scene());
        pivot->transform().SetParent(ctx.worldRoot, false);
        arrowPivot_ = Ref<SceneObject>(pivot);
        // The arrow turns about its local forward axis; tipping the pivot makes that axis point
        // up, so the arrow lies flat on the ground and its local +y is the direction it shows.
        pivot->transform().setRotation(Quaternion::Euler(-90, 0, 0));
        Transform& arrow = ctx.arrow->transform();
        arrow.SetParent(&pivot->transform(), false);
        arrow.setLocalPosition({0, 0, 0});
        arrow.setLocalScale({1, 1, 1});
        auto piece = [&](const char* name, const char* kind, Vector3 at, Vector3 scale) {
            SceneObject* o = SceneObject::Create(name, pivot->scene());
            o->transform().SetParent(&arrow, false);
            o->transform().setLocalPosition(at);
            o->transform().setLocalScale(scale);
            auto* mr = o->AddComponent<MeshRenderer>();
            mr->mesh = kind;
            mr->color = kArrowFood;
            return Ref<MeshRenderer>(mr);
        };
        shaft_ = piece("ArrowShaft", "box", {0, 1.15f, 0}, {0.26f, 0.6f, 0.03f});
        head_ = piece("ArrowHead", "cone", {0, 1.7f, 0}, {0.75f, 0.55f, 0.03f});
        pivot->SetActive(false);
    }

    for (size_t i = 0; i < markers_.size(); ++i) {
        Marker& m = markers_[i];
        Image& ring = Panel(root, "FoodMarker", {0, 0}, {0, 0}, {kMarkerSize, kMarkerSize}, Rgb(0xFFFFFF, 0.92f), ImageShape::Circle);
        m.root = Ref<SceneObject>(ring.sceneObject());
        m.rect = Ref<RectTransform>(ring.GetComponent<RectTransform>());
        m.fill = Ref<Image>(&Panel(ring.transform(), "Food", {0.5f, 0.5f}, {0, 0}, {kMarkerSize * 0.66f, kMarkerSize * 0.66f}, Color::white(),
                                   ImageShape::Circle));
        Image& tip = Panel(ring.transform(), "Tip", {0.5f, 0.5f}, {0, 0}, {28, 28}, Rgb(0xFFFFFF), ImageShape::Circle);
        m.tip = Ref<RectTransform>(tip.GetComponent<RectTransform>());
        ring.sceneObject().SetActive(false);
    }
}

// Hiding acts at once on all three parts. Showing brings back only the bar; the arrow and markers
// return in the next Update, which decides whether they are needed.
void FoodGuide::SetVisible(bool visible) {
    visible_ = visible;
    if (bar_) bar_->SetActive(visible);
    if (!visible) {
        if (arrowPivot_) arrowPivot_->SetActive(false);
        for (Marker& m : markers_)
            if (m.root) m.root->SetActive(false);
        markersShowing_ = 0;
    }
}

void FoodGuide::AddSpot(Transform& t) {
    Food* food = t.sceneObject().GetComponent<Food>();
    if (!food || !food->isTrigger()) return;
    const MeshRenderer* mr = t.sceneObject().GetComponent<MeshRenderer>();
    if (!mr) mr = t.sceneObject().GetComponentInChildren<MeshRenderer>(true);
    const bool locked = std::any_of(gates_.begin(), gates_.end(), [food](Gate* g) { return g->Holds(*food); });
    spots_.push_back({Ref<Food>(food), t.position(), mr ? mr->color : Rgb(0xF4A259), locked});
    const float far = std::numeric_limits<float>::infinity();
    spotX_.push_back(locked ? far : spots_.back().position.x);
    spotZ_.push_back(locked ? far : spots_.back().position.z);
}

void FoodGuide::Rebuild(const HudContext& ctx) {
    spots_.clear();
    spotX_.clear();
    spotZ_.clear();
    dirty_ = false;
    if (!ctx.foodParent) return;
    Transform& parent = ctx.foodParent->transform();
    parentChildren_ = parent.childCount();
    // A gate opens when its last key food is eaten, which marks the guide for a rebuild.
    gates_ = Services().Get<SceneManager>().FindObjectsOfType<Gate>(false);
    // Food lies under the parent directly or one level down, inside cakes.
    for (Transform* child : parent.children()) {
        if (child->sceneObject().GetComponent<Food>()) {
            AddSpot(*child);
            continue;
        }
        for (Transform* piece : child->children()) AddSpot(*piece);
    }
    total_ = std::max(total_, static_cast<int>(spots_.size()));
    gates_.clear();
}

void FoodGuide::UpdateBar() {
    const int left = foodLeft();
    // shownLeft_ starts at -1, which no count can equal, so the first call always writes the bar
    // and label.
    if (left == shownLeft_) return;
    shownLeft_ = left;
    // With 25 of 40 items left the fraction is 0.625, and the fill is 310 * 0.625 = 193.75 units
    // wide. The total is tested first because it is 0 until food has been found.
    const float f = total_ > 0 ? static_cast<float>(left) / static_cast<float>(total_) : 0.0f;
    if (barFill_) {
        // A sliver stays at the end so the bar's rounded shape never turns inside out.
        barFill_->sizeDelta.x = std::max(barFill_->sizeDelta.y, barWidth_ * f);
        barFill_->sceneObject().SetActive(left > 0);
    }
    if (barLabel_) barLabel_->text = left > 0 ? std::to_string(left) + " food left" : "All eaten!";
}

void FoodGuide::Update(HudContext& ctx, const Projector& projector, float dt) {
    time_ += dt;
    if (dirty_ || (ctx.foodParent && ctx.foodParent->transform().childCount() != parentChildren_)) Rebuild(ctx);
    UpdateBar();
    if (!visible_ || !ctx.playing || !ctx.player) {
        if (arrowPivot_) arrowPivot_->SetActive(false);
        for (Marker& m : markers_)
            if (m.root) m.root->SetActive(false);
        markersShowing_ = 0;
        return;
    }
    // The character's place, read once for the frame's three passes.
    const Vector3 at = ctx.player->transform().position();
    FindNearest(at);
    UpdateArrow(ctx, at);
    UpdateMarkers(ctx, projector, at);
}

void FoodGuide::FindNearest(Vector3 at) {
    // The few nearest waiting items, in one pass over the positions read at the last rebuild, in
    // blocks: a block none of whose items comes nearer than the farthest kept one (most blocks,
    // once the few are found) is passed over with one branch, and its distances are computed side
    // by side. A locked item's place is infinitely far, and never taken.
    std::array<float, kNearest> dist{};
    nearCount_ = 0;
    const int n = static_cast<int>(spotX_.size());
    const float* xs = spotX_.data();
    const float* zs = spotZ_.data();
    auto take = [&](int i) {
        if (spots_[i].locked) return;
        const float dx = xs[i] - at.x, dz = zs[i] - at.z, d = dx * dx + dz * dz;
        if (nearCount_ == kNearest && d >= dist[kNearest - 1]) return;
        int j = nearCount_ < kNearest ? nearCount_++ : kNearest - 1;
        while (j > 0 && dist[j - 1] > d) {
            dist[j] = dist[j - 1];
            near_[j] = near_[j - 1];
            --j;
        }
        dist[j] = d;
        near_[j] = i;
    };
    constexpr int kBlock = 16;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        if (nearCount_ == kNearest) {
            const float worst = dist[kNearest - 1];
            bool any = false;
            for (int k = 0; k < kBlock; ++k) {
                const float dx = xs[i + k] - at.x, dz = zs[i + k] - at.z;
                any |= dx * dx + dz * dz < worst;
            }
            if (!any) continue;
        }
        for (int k = 0; k < kBlock; ++k) take(i + k);
    }
    for (; i < n; ++i) take(i);
}

void FoodGuide::UpdateArrow(HudContext& ctx, Vector3 at) {
    SceneObject* pivot = arrowPivot_.get();
    ArrowRotateScript* arrow = ctx.arrow.get();
    if (!pivot || !arrow) return;
    const Player& player = *ctx.player;
    Transform* target = nullptr;
    const bool full = ctx.Full();
    if (full && ctx.sellSpot) {
        target = ctx.sellSpot.get();
    } else {
        for (int k = 0; k < nearCount_ && !target; ++k)
            if (const Food* food = spots_[near_[k]].food.get()) target = &food->transform();
    }
    float body = 1.0f;
    if (const Transform* shape = player.playerTransform.get()) body = shape->localScale().x;
    bool show = target != nullptr;
    if (show) {
        const Vector3 d = target->position() - at;
        show = d.x * d.x + d.z * d.z > (1.6f * body) * (1.6f * body);
    }
    pivot->SetActive(show);
    if (!show) return;
    if (target_.get() != target) target_ = Ref<Transform>(target);
    if (!(arrow->target == target_)) arrow->target = target_;
    const float pulse = full ? 1.0f + 0.1f * std::sin(time_ * 9.0f) : 1.0f;
    Transform& pose = pivot->transform();
    // Placed again unless the character stood still and nothing moved the pivot or what it hangs
    // from since it was last placed (the same world place would give the same local one).
    const Vector3 place{at.x, 0.04f, at.z};
    if (pivotPlacedAt_ != pose.version() || std::memcmp(&pivotPlace_, &place, sizeof place) != 0) {
        pose.setPosition(place);
        pivotPlace_ = place;
    }
    // The size follows the body and the full state's pulse; most frames it stays.
    const Vector3 scale = Vector3{1, 1, 1} * (body * pulse);
    if (!(pose.localScale() == scale)) pose.setLocalScale(scale);
    pivotPlacedAt_ = pose.version();
    const Color c = full ? kArrowSell : kArrowFood;
    if (MeshRenderer* shaft = shaft_.get()) shaft->color = c;
    if (MeshRenderer* head = head_.get()) head->color = c;
}

void FoodGuide::UpdateMarkers(const HudContext& ctx, const Projector& projector, Vector3 at) {
    markersShowing_ = 0;
    const int count = nearCount_;
    const auto& near = near_;
    if (projector.valid() && !ctx.Full()) {
        const Vector2 size = projector.size();
        // The frame the markers run along: inside the safe area, clear of the screen's edges.
        const Rect safe = ctx.canvas ? projector.safe() : Rect(0, 0, size.x, size.y);
        const float left = safe.x + 70, right = safe.x + safe.width - 70, bottom = safe.y + 110, top = safe.y + safe.height - 330;
        // Where the markers' rays start (the character's middle), projected once an item is out of view.
        Vector2 centre;
        bool centreRead = false;
        // What the markers keep off: the interface's panels on screen, in this canvas's units.
        // Read once a marker is to be placed (a frame with every near item in view places none).
        keepOff_.clear();
        bool keepOffRead = false;
        auto readKeepOff = [&] {
            if (keepOffRead) return;
            keepOffRead = true;
            const float f = ctx.canvas ? projector.scale() : 1.0f;
            for (const auto& ref : ctx.panels) {
                const RectTransform* panel = ref.get();
                if (!panel || !panel->sceneObject().activeInHierarchy()) continue;
                const auto r = panel->TryGetScreenRect();
                if (!r) continue;
                keepOff_.push_back(Rect(r->x / f, r->y / f, r->width / f, r->height / f));
            }
        };
        std::array<Vector2, 3> placed{};
        // A marker reaches to the end of its tip (a 28-wide dot 0.56 of the size out).
        const float radius = kMarkerSize * 0.56f + 14 + kMarkerGap;
        // The exact tests are preceded by a coarse one a unit wider than the reach (so it never
        // turns away what the exact test would find): most places are far from most panels.
        constexpr float kApart = kMarkerSize + 28 + kMarkerGap;
        const float reach = radius + 1;
        auto blocked = [&](Vector2 c) {
            readKeepOff();
            for (const Rect& r : keepOff_) {
                if (c.x + reach < r.x || c.x - reach > r.x + r.width || c.y + reach < r.y || c.y - reach > r.y + r.height) continue;
                if (DiscTouches(c, radius, r)) return true;
            }
            for (int i = 0; i < markersShowing_; ++i) {
                const Vector2 d = placed[i] - c;
                if (std::fabs(d.x) > kApart + 1 || std::fabs(d.y) > kApart + 1) continue;
                if (d.magnitude() < kApart) return true;
            }
            return false;
        };
        for (int k = 0; k < count && markersShowing_ < static_cast<int>(markers_.size()); ++k) {
            const Spot& s = spots_[near[k]];
            if (!s.food) continue;
            const auto p = projector.Project(s.position);
            if (p.inFront && p.at.x >= 0 && p.at.x <= size.x && p.at.y >= 0 && p.at.y <= size.y) continue;
            if (!centreRead) {
                centre = projector.Project(at + Vector3{0, 1, 0}).at;
                centreRead = true;
            }
            Vector2 d = p.at - centre;
            if (!p.inFront) d = Vector2{d.x, -std::fabs(d.y) - 1.0f};
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len < 1e-3f) continue;
            // Along the ray from the character to the item, as far as the inner frame allows.
            float t = 1e9f;
            if (d.x > 0) t = std::min(t, (right - centre.x) / d.x);
            if (d.x < 0) t = std::min(t, (left - centre.x) / d.x);
            if (d.y > 0) t = std::min(t, (top - centre.y) / d.y);
            if (d.y < 0) t = std::min(t, (bottom - centre.y) / d.y);
            t = std::max(t, 0.0f);
            Vector2 place = centre + d * t;
            place.x = std::clamp(place.x, left, right);
            place.y = std::clamp(place.y, bottom, std::max(bottom, top));
            // A marker over a panel or another marker moves in toward the character until it is
            // clear; one that finds no clear place is left out (a nearer one points that way).
            const Vector2 in = (centre - place).magnitude() > 1e-3f ? (centre - place).normalized() : Vector2{0, 0};
            int step = 0;
            bool stuck = blocked(place);
            while (stuck && step < kMarkerSteps && (centre - place).magnitude() > kMarkerStep) {
                place = place + in * kMarkerStep;
                ++step;
                stuck = blocked(place);
            }
            if (stuck) continue;
            placed[markersShowing_] = place;
            Marker& m = markers_[markersShowing_++];
            m.root->SetActive(true);
            m.rect->anchoredPosition = place;
            m.fill->color = s.color;
            m.tip->anchoredPosition = d * (kMarkerSize * 0.56f / len);
        }
    }
    for (size_t i = markersShowing_; i < markers_.size(); ++i)
        if (SceneObject* root = markers_[i].root.get()) root->SetActive(false);
}

// target_ keeps its last value after the arrow hides, so the arrow's state has to be checked
// first.
const Transform* FoodGuide::arrowTarget() const { return arrowShowing() ? target_.get() : nullptr; }

bool FoodGuide::arrowShowing() const { return arrowPivot_ && arrowPivot_->activeSelf(); }

}  // namespace Vorland::Game
