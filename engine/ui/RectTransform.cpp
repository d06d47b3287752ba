// RectTransform: anchored layout and the mapping of element rectangles to canvas and screen.
#include "engine/ui/RectTransform.hpp"
#include <algorithm>
#include <vector>
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace Vorland::Engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

const SceneObject* ParentObject(const SceneObject* s) { return s->transform().parent() ? &s->transform().parent()->sceneObject() : nullptr; }

Canvas* TopmostCanvasWalk(const SceneObject& o) {
    Canvas* found = nullptr;
    for (const SceneObject* s = &o; s; s = ParentObject(s))
        if (auto* c = s->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) found = c;
    return found;
}

[[noreturn]] void NotUnder(const SceneObject& o, const char* what) {
    throw InvalidOperationException("RectTransform of '" + o.name() + "' " + what);
}
}  // namespace

Canvas* TopmostCanvasOf(const SceneObject& o) {
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!rt) return TopmostCanvasWalk(o);
    if (rt->canvasesAt_ != Transform::hierarchyVersion()) {
        rt->canvases_.clear();
        for (const SceneObject* s = &o; s; s = ParentObject(s))
            if (auto* c = s->GetComponent<Canvas>()) rt->canvases_.push_back(c);
        rt->canvasesAt_ = Transform::hierarchyVersion();
    }
    Canvas* found = nullptr;
    for (Canvas* c : rt->canvases_) {
        // Destroyed but not yet freed: the object may hold another canvas; ask the hierarchy itself.
        if (!c->IsAlive()) return TopmostCanvasWalk(o);
        if (c->isActiveAndEnabled()) found = c;
    }
    return found;
}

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

std::optional<UiPlacement> ComputeUiPlacement(const SceneObject& object) {
    Canvas* canvas = TopmostCanvasOf(object);
    if (!canvas) return std::nullopt;
    std::vector<const SceneObject*> chain;  // from the object up to, not including, the canvas object
    for (const SceneObject* s = &object; s != &canvas->sceneObject(); s = &s->transform().parent()->sceneObject()) chain.push_back(s);
    UiPlacement p{canvas->RootLayout(), canvas};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p.layout = p.layout.Child(**it);
    return p;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

Canvas* RectTransform::canvas() const { return TopmostCanvasOf(sceneObject()); }

UiLayout RectTransform::GetLayout() const {
    auto p = ComputeUiPlacement(sceneObject());
    if (!p) NotUnder(sceneObject(), "is not under an active Canvas");
    return p->layout;
}

Rect RectTransform::GetScreenRect() const {
    auto p = ComputeUiPlacement(sceneObject());
    if (!p || p->canvas->renderMode != CanvasRenderMode::ScreenSpace) NotUnder(sceneObject(), "is not under an active screen-space Canvas");
    const Rect r = p->layout.CanvasRect();
    const float f = p->canvas->scaleFactor();
    return Rect(r.x * f, r.y * f, r.width * f, r.height * f);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    auto p = ComputeUiPlacement(sceneObject());
    if (!p || p->canvas->renderMode != CanvasRenderMode::WorldSpace) NotUnder(sceneObject(), "is not under an active world-space Canvas");
    const Rect r = p->layout.CanvasRect();
    corners[0] = p->canvas->CanvasToWorld(r.min());
    corners[1] = p->canvas->CanvasToWorld({r.x, r.y + r.height});
    corners[2] = p->canvas->CanvasToWorld(r.max());
    corners[3] = p->canvas->CanvasToWorld({r.x + r.width, r.y});
}

void RectTransform::MovePivotToScreenPoint(Vector2 screenPoint) {
    auto p = ComputeUiPlacement(sceneObject());
    if (!p || p->canvas->renderMode != CanvasRenderMode::ScreenSpace) NotUnder(sceneObject(), "is not under an active screen-space Canvas");
    const float f = p->canvas->scaleFactor();
    const Vector2 target = screenPoint / f;  // canvas units
    const Vector2 current = p->layout.offset;
    // anchoredPosition is in the parent's coordinates, whose scale is the own scale without the local one.
    const Vector3 s = transform().localScale();
    const Vector2 parentScale{s.x != 0 ? p->layout.scale.x / s.x : 0.0f, s.y != 0 ? p->layout.scale.y / s.y : 0.0f};
    if (parentScale.x != 0) anchoredPosition.x += (target.x - current.x) / parentScale.x;
    if (parentScale.y != 0) anchoredPosition.y += (target.y - current.y) / parentScale.y;
}

}  // namespace Vorland::Engine
