// Joystick: following the finger and computing the axes.
#include "engine/ui/Joystick.hpp"
#include <cmath>
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace Vorland::Engine {

void Joystick::OnPointerDown(const PointerEventData& e) {
    if (isTouched()) return;
    pointerId_ = e.pointerId;
    axes_ = {};
    if (RectTransform* bg = background.get()) {
        bg->sceneObject().SetActive(true);
        bg->MovePivotToScreenPoint(e.pressPosition);
    }
    if (RectTransform* h = handle.get()) h->anchoredPosition = {};
}

void Joystick::OnDrag(const PointerEventData& e) {
    if (e.pointerId == pointerId_) Follow(e);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId == pointerId_) Release();
}

void Joystick::Follow(const PointerEventData& e) {
    // Screen pixels to canvas units of the joystick's area.
    float perUnit = 1.0f;
    if (auto p = ComputeUiPlacement(sceneObject())) perUnit = p->canvas->scaleFactor() * std::fabs(p->layout.scale.x);
    if (!(perUnit > 0) || !std::isfinite(perUnit)) perUnit = 1.0f;
    const float range = handleRange > 0 && std::isfinite(handleRange) ? handleRange : 1.0f;
    Vector2 a = (e.position - e.pressPosition) / (perUnit * range);
    const float len = a.magnitude();
    if (len > 1.0f) a = a / len;
    if (len < deadZone) a = {};
    axes_ = a;
    if (RectTransform* h = handle.get()) h->anchoredPosition = a * range;
}

void Joystick::Release() {
    pointerId_ = kNoPointer;
    axes_ = {};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {};
    if (RectTransform* bg = background.get(); bg && bg->sceneObject().activeSelf() && &bg->sceneObject() != &sceneObject())
        bg->sceneObject().SetActive(false);
}

}  // namespace Vorland::Engine
