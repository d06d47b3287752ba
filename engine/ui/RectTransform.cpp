// RectTransform: anchored layout and the mapping of element rectangles to canvas and screen.
#include "engine/ui/RectTransform.hpp"
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Portable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Screen.hpp"

namespace Vorland::Engine {

namespace {
// Works out where a UI element lies by going from its topmost active canvas down to it.
// ComputeUiPlacement collects the ancestors upwards, then starts from the canvas's RootLayout and
// applies Child from the top down, because each layout needs its parent's. Nothing is cached, so
// each query repeats the walk and sees the current anchors and scales. The rectangle queries
// convert the result to pixels or world points and throw when the canvas is absent or has the
// wrong render mode.
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

const SceneObject* ParentObject(const SceneObject* s) { return s->transform().parent() ? &s->transform().parent()->sceneObject() : nullptr; }

Canvas* TopmostCanvasWalk(const SceneObject& o) {
    Canvas* found = nullptr;
    for (const SceneObject* s = &o; s; s = ParentObject(s))
        if (auto* c = s->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
    return found;
}

// The layout of an object through the chain of its ancestors below the canvas, computed afresh.
UiPlacement PlaceWalk(const SceneObject& object, Canvas& canvas) {
    std::vector<const SceneObject*> chain;  // from the object up to, not including, the canvas object
    for (const SceneObject* s = &object; s != &canvas.sceneObject(); s = &s->transform().parent()->sceneObject()) chain.push_back(s);
    UiPlacement p{canvas.RootLayout(), &canvas, canvas.scaleFactor()};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p.layout = p.layout.Child(**it);
    return p;
}

[[noreturn]] void NotUnder(const SceneObject& o, const char* what) {
    throw InvalidOperationException("RectTransform of '" + o.name() + "' " + what);
}

uint32_t Bits(float f) { return Portable::BitCast<uint32_t>(f); }
uint32_t Bits(int i) { return static_cast<uint32_t>(i); }

// What an element's own rectangle is computed from, bit for bit (a NaN is the same as itself here,
// since the same inputs give the same rectangle).
using RectKey = std::array<uint32_t, 11>;
RectKey KeyOf(const RectTransform& rt) {
    return {Bits(rt.anchorMin.x), Bits(rt.anchorMin.y), Bits(rt.anchorMax.x), Bits(rt.anchorMax.y), Bits(rt.pivot.x), Bits(rt.pivot.y),
            Bits(rt.anchoredPosition.x), Bits(rt.anchoredPosition.y), Bits(rt.sizeDelta.x), Bits(rt.sizeDelta.y), rt.fitSafeArea ? 1u : 0u};
}

// KeyOf(rt) == key, field by field (no key built, the first difference ends it).
bool SameKey(const RectTransform& rt, const RectKey& key) {
    return Bits(rt.anchoredPosition.x) == key[6] && Bits(rt.anchoredPosition.y) == key[7] && Bits(rt.sizeDelta.x) == key[8] &&
           Bits(rt.sizeDelta.y) == key[9] && Bits(rt.anchorMin.x) == key[0] && Bits(rt.anchorMin.y) == key[1] &&
           Bits(rt.anchorMax.x) == key[2] && Bits(rt.anchorMax.y) == key[3] && Bits(rt.pivot.x) == key[4] && Bits(rt.pivot.y) == key[5] &&
           (rt.fitSafeArea ? 1u : 0u) == key[10];
}

// What a screen-space canvas's root layout is computed from: the screen and the canvas's scaling.
using RootKey = std::array<uint32_t, 10>;
RootKey RootKeyOf(const Canvas& c) {
    const ScreenSettings& s = Screen::settings();
    return {Bits(s.screenWidth), Bits(s.screenHeight), Bits(s.safeInsetLeft), Bits(s.safeInsetRight), Bits(s.safeInsetTop), Bits(s.safeInsetBottom),
            Bits(c.referenceResolution.x), Bits(c.referenceResolution.y), Bits(static_cast<int>(c.screenMatchMode)), Bits(c.matchWidthOrHeight)};
}
// RootKeyOf(c) == key, without building the key.
bool SameRoot(const Canvas& c, const RootKey& key) {
    const ScreenSettings& s = Screen::settings();
    return Bits(s.screenWidth) == key[0] && Bits(s.screenHeight) == key[1] && Bits(s.safeInsetLeft) == key[2] && Bits(s.safeInsetRight) == key[3] &&
           Bits(s.safeInsetTop) == key[4] && Bits(s.safeInsetBottom) == key[5] && Bits(c.referenceResolution.x) == key[6] &&
           Bits(c.referenceResolution.y) == key[7] && Bits(static_cast<int>(c.screenMatchMode)) == key[8] && Bits(c.matchWidthOrHeight) == key[9];
}
}  // namespace

// An element's ancestry and its last placement. The ancestry (which object above carries which
// RectTransform and Canvas) holds while elementsVersion() is unchanged and a walk up the parents
// meets the same transforms; the placement holds while, in addition, the canvas is the same
// screen-space one, the screen and the canvas's scaling are the same (RootKey), the element's
// transform version is the same (it moves with any change of scale or parent of the element and
// every ancestor) and every RectTransform on the way has the same fields (RectKey). A component on
// the way destroyed but not yet freed sends the call to the walk without keeping anything.
struct RectTransform::Kept {
    struct Link {
        const Transform* transform;
        const RectTransform* rect;  // the object's first live RectTransform, or null
        Canvas* canvas;             // the object's first live Canvas, or null
    };
    std::vector<Link> ancestry;  // the element's own object first, then each parent up to the root
    uint64_t elementsAt = 0;
    uint64_t hierarchyAt = 0;  // Transform::hierarchyVersion() when the ancestry was last checked
    Canvas* canvas = nullptr;  // the kept placement's canvas; null: none kept
    uint64_t pose = 0;
    RootKey root{};
    std::vector<RectKey> rects;  // one per link below the canvas's object, the element's first
    UiLayout layout;
    float scaleFactor = 1;
    Rect screenRect;
};

RectTransform::RectTransform() { MarkElementsChanged(); }
RectTransform::~RectTransform() { MarkElementsChanged(); }

RectTransform::Kept& RectTransform::Keep() const {
    if (!kept_) kept_ = std::make_unique<Kept>();
    Kept& k = *kept_;
    bool same = k.elementsAt == elementsVersion_;
    // No transform of the process has gained, lost or changed its parent since the ancestry was
    // last met again: the kept parents are the parents still.
    if (same && k.hierarchyAt == Transform::hierarchyVersion()) return k;
    if (same) {
        // Compares the parents as they are now with the kept ones; a kept pointer is only read
        // once it has been met again as a live parent.
        const Transform* t = &transform();
        for (const Kept::Link& l : k.ancestry) {
            if (l.transform != t) { same = false; break; }
            t = t->parent();
        }
        same = same && t == nullptr;
    }
    k.hierarchyAt = Transform::hierarchyVersion();
    if (!same) {
        k.ancestry.clear();
        for (const SceneObject* s = &sceneObject(); s; s = ParentObject(s))
            k.ancestry.push_back({&s->transform(), s->GetComponent<RectTransform>(), s->GetComponent<Canvas>()});
        k.elementsAt = elementsVersion_;
        k.canvas = nullptr;
    }
    return k;
}

namespace {
// The index in the ancestry of the topmost active canvas, -1 for none, -2 when a canvas on the way
// is destroyed but not freed (the object may hold another one: the hierarchy itself is asked).
template <class Links>
int TopmostIndex(const Links& ancestry) {
    int top = -1;
    for (size_t i = 0; i < ancestry.size(); ++i)
        if (Canvas* c = ancestry[i].canvas) {
            if (!c->IsAlive()) return -2;
            if (c->isActiveAndEnabled()) top = static_cast<int>(i);
        }
    return top;
}
}  // namespace

Canvas* TopmostCanvasOf(const SceneObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return TopmostCanvasWalk(o);
    const auto& ancestry = rt->Keep().ancestry;
    const int top = TopmostIndex(ancestry);
    if (top == -2) return TopmostCanvasWalk(o);
    return top < 0 ? nullptr : ancestry[top].canvas;
}

// Inverse of ToCanvas; an axis with scale 0 has no inverse and gives 0.
Vector2 UiLayout::FromCanvas(Vector2 p) const {
    return {scale.x != 0 ? (p.x - offset.x) / scale.x : 0.0f, scale.y != 0 ? (p.y - offset.y) / scale.y : 0.0f};
}

Rect UiLayout::CanvasRect() const {
    const Vector2 a = ToCanvas(local.min()), b = ToCanvas(local.max());
    return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

UiLayout UiLayout::Child(const SceneObject& child) const {
    Vector2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, pos{}, delta{};
    bool safe = false;
    if (const auto* rt = child.GetComponent<RectTransform>()) {
        aMin = rt->anchorMin; aMax = rt->anchorMax; pivot = rt->pivot; pos = rt->anchoredPosition; delta = rt->sizeDelta;
        safe = rt->fitSafeArea;
    }
    Rect parent = local;
    if (safe) {
        // The safe area in this element's own coordinates, cut to its rectangle (an element
        // entirely outside the safe area keeps its rectangle, so a child never collapses).
        const Vector2 a = FromCanvas(safeCanvas.min()), b = FromCanvas(safeCanvas.max());
        const Vector2 lo{std::max(std::min(a.x, b.x), local.x), std::max(std::min(a.y, b.y), local.y)};
        const Vector2 hi{std::min(std::max(a.x, b.x), local.x + local.width), std::min(std::max(a.y, b.y), local.y + local.height)};
        if (hi.x > lo.x && hi.y > lo.y) parent = Rect::MinMax(lo, hi);
    }
    const Vector2 psize = parent.size(), pmin = parent.min();
    const Vector2 anchorLo = pmin + Mul(aMin, psize), anchorHi = pmin + Mul(aMax, psize);
    const Vector2 size = Mul(aMax - aMin, psize) + delta;
    const Vector2 pivotPoint = anchorLo + Mul(anchorHi - anchorLo, pivot) + pos;
    const Vector3 s = child.transform().localScale();
    UiLayout out;
    out.local = Rect(-size.x * pivot.x, -size.y * pivot.y, size.x, size.y);
    out.offset = ToCanvas(pivotPoint);
    out.scale = {scale.x * s.x, scale.y * s.y};
    out.safeCanvas = safeCanvas;
    return out;
}

namespace {
// The placement as the hierarchy gives it now, with nothing kept: the reference the kept one equals.
std::optional<UiPlacement> PlaceByWalk(const SceneObject& object) {
    Canvas* canvas = TopmostCanvasWalk(object);
    if (!canvas) return std::nullopt;
    return PlaceWalk(object, *canvas);
}
}  // namespace

std::optional<UiPlacement> ComputeUiPlacement(const SceneObject& object) {
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->Place();
    return PlaceByWalk(object);
}

const RectTransform::Kept* RectTransform::KeptOnScreen() const {
    Kept& k = Keep();
    // The object's layout is read from its first live RectTransform: when that is not this one
    // (an object with two, or this one destroyed), the hierarchy itself is asked.
    if (k.ancestry.front().rect != this || !IsAlive()) return nullptr;
    const int top = TopmostIndex(k.ancestry);
    if (top < 0) return nullptr;
    Canvas& canvas = *k.ancestry[top].canvas;
    // A world-space canvas's root depends on its own RectTransform: those are computed each time.
    if (canvas.renderMode != CanvasRenderMode::ScreenSpace) return nullptr;
    const uint64_t pose = transform().version();
    const size_t below = static_cast<size_t>(top);
    bool same = k.canvas == &canvas && k.pose == pose && k.rects.size() == below && SameRoot(canvas, k.root);
    for (size_t i = 0; i < below; ++i) {
        const RectTransform* r = k.ancestry[i].rect;
        if (!r) continue;
        if (!r->IsAlive()) return nullptr;
        if (same && !SameKey(*r, k.rects[i])) same = false;
    }
    if (!same) {
        // The parent's own kept placement, when it has one under the same canvas, is the walk's
        // result down to the parent (the same steps in the same order): one step more gives this
        // element's. An element that moves or pulses under a still panel costs one step, not the
        // whole chain.
        const Kept* up = nullptr;
        if (below >= 1)
            if (const RectTransform* parentRect = k.ancestry[1].rect; parentRect && parentRect->IsAlive())
                if (const Kept* pk = parentRect->KeptOnScreen(); pk && pk->canvas == &canvas) up = pk;
        UiPlacement p;
        if (up) {
            p = UiPlacement{up->layout.Child(sceneObject()), &canvas, up->scaleFactor};
        } else {
            p = UiPlacement{canvas.RootLayout(), &canvas, canvas.scaleFactor()};
            for (size_t i = below; i-- > 0;) p.layout = p.layout.Child(k.ancestry[i].transform->sceneObject());
        }
        k.rects.resize(below);
        for (size_t i = 0; i < below; ++i) k.rects[i] = k.ancestry[i].rect ? KeyOf(*k.ancestry[i].rect) : RectKey{};
        k.canvas = &canvas;
        k.pose = pose;
        k.root = RootKeyOf(canvas);
        k.layout = p.layout;
        k.scaleFactor = p.scaleFactor;
        k.screenRect = p.ScreenRect();
    }
    return &k;
}

std::optional<UiPlacement> RectTransform::Place() const {
    if (const Kept* k = KeptOnScreen()) return UiPlacement{k->layout, k->canvas, k->scaleFactor};
    return PlaceByWalk(sceneObject());
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

Canvas* RectTransform::canvas() const { return TopmostCanvasOf(sceneObject()); }

UiLayout RectTransform::GetLayout() const {
    auto p = Place();
    if (!p) NotUnder(sceneObject(), "is not under an active Canvas");
    return p->layout;
}

Rect RectTransform::GetScreenRect() const {
    const auto r = TryGetScreenRect();
    if (!r) NotUnder(sceneObject(), "is not under an active screen-space Canvas");
    return *r;
}

std::optional<Rect> RectTransform::TryGetScreenRect() const {
    if (const Kept* k = KeptOnScreen()) return k->screenRect;
    const auto p = PlaceByWalk(sceneObject());
    if (!p || p->canvas->renderMode != CanvasRenderMode::ScreenSpace) return std::nullopt;
    return p->ScreenRect();
}

Rect UiPlacement::ScreenRect() const {
    const Rect r = layout.CanvasRect();
    const float f = scaleFactor;
    return Rect(r.x * f, r.y * f, r.width * f, r.height * f);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    auto p = Place();
    if (!p || p->canvas->renderMode != CanvasRenderMode::WorldSpace) NotUnder(sceneObject(), "is not under an active world-space Canvas");
    const Rect r = p->layout.CanvasRect();
    corners[0] = p->canvas->CanvasToWorld(r.min());
    corners[1] = p->canvas->CanvasToWorld({r.x, r.y + r.height});
    corners[2] = p->canvas->CanvasToWorld(r.max());
    corners[3] = p->canvas->CanvasToWorld({r.x + r.width, r.y});
}

void RectTransform::MovePivotToScreenPoint(Vector2 screenPoint) {
    auto p = Place();
    if (!p || p->canvas->renderMode != CanvasRenderMode::ScreenSpace) NotUnder(sceneObject(), "is not under an active screen-space Canvas");
    const float f = p->scaleFactor;
    const Vector2 target = screenPoint / f;  // canvas units
    const Vector2 current = p->layout.offset;
    // anchoredPosition is in the parent's coordinates, whose scale is the own scale without the local one.
    const Vector3 s = transform().localScale();
    const Vector2 parentScale{s.x != 0 ? p->layout.scale.x / s.x : 0.0f, s.y != 0 ? p->layout.scale.y / s.y : 0.0f};
    if (parentScale.x != 0) anchoredPosition.x += (target.x - current.x) / parentScale.x;
    if (parentScale.y != 0) anchoredPosition.y += (target.y - current.y) / parentScale.y;
}

}  // namespace Vorland::Engine
