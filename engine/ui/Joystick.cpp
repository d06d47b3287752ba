// Joystick: following the finger and computing the axes.
#include "engine/ui/Joystick.hpp"
#include <cmath>
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

namespace Vorland::Engine {

// Turns the drag of one finger into an axis pair and moves the stick's visuals with it. A press
// claims the pointer id, and until Release clears it, other presses return early and drags or
// releases with a different id are ignored. Follow converts pixels to a fraction of the range, and
// the same fraction places the handle. Release doubles as the reset on activation, deactivation
// and the first frame.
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

namespace {
// Screen pixels per canvas unit of the joystick's area.
float PixelsPerUnit(const SceneObject& o) {
    float perUnit = 1.0f;
    // Only the x scale is used, for both axes; fabs keeps a mirrored canvas from reversing the
    // stick.
    if (auto p = ComputeUiPlacement(o)) perUnit = p->scaleFactor * std::fabs(p->layout.scale.x);
    // Follow divides by this, so zero or a non-finite scale falls back to 1.
    return perUnit > 0 && std::isfinite(perUnit) ? perUnit : 1.0f;
}
float UsableRange(float r) { return r > 0 && std::isfinite(r) ? r : 1.0f; }
}  // namespace

float Joystick::ScreenHandleRange() const { return UsableRange(handleRange) * PixelsPerUnit(sceneObject()); }

void Joystick::Follow(const PointerEventData& e) {
    const float range = UsableRange(handleRange);
    // Measured from the press point, not summed from deltas. With range 150 and 2 pixels per unit,
    // 90 pixels right gives 90 / 300 = 0.3.
    Vector2 a = (e.position - e.pressPosition) / (PixelsPerUnit(sceneObject()) * range);
    const float len = a.magnitude();
    if (len > 1.0f) a = a / len;
    // Tests the length before clamping; the handle also stays centred inside the dead zone.
    if (len < deadZone) a = {};
    axes_ = a;
    if (RectTransform* h = handle.get()) h->anchoredPosition = a * range;
}

void Joystick::OnFirstFrame() {
    if (background.IsEmpty()) MakeVisuals();
    // A finger already holding the stick keeps it; otherwise this also hides visuals just made.
    if (!isTouched()) Release();  // fields may have been set after activation
}

void Joystick::MakeVisuals() {
    const auto circle = [this](const char* name, Transform& parent, float diameter, Color c) {
        SceneObject* o = SceneObject::Create(name, sceneObject().scene());
        o->transform().SetParent(&parent, false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0.5f});
        rt->sizeDelta = {diameter, diameter};
        auto* img = o->AddComponent<Image>();
        img->shape = ImageShape::Circle;
        img->color = c;
        // Hits must reach the joystick's own rectangle, not these circles.
        img->raycastTarget = false;
        return rt;
    };
    const float range = handleRange > 0 && std::isfinite(handleRange) ? handleRange : 150.0f;
    background = circle("Background", transform(), 2 * range, Color(1, 1, 1, 0.25f));
    handle = circle("Handle", background->transform(), 0.8f * range, Color(1, 1, 1, 0.6f));
}

void Joystick::Release() {
    pointerId_ = kNoPointer;
    axes_ = {};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {};
    // A background on the joystick's own object stays active, since hiding it would switch off the
    // joystick too.
    if (RectTransform* bg = background.get(); bg && bg->sceneObject().activeSelf() && &bg->sceneObject() != &sceneObject())
        bg->sceneObject().SetActive(false);
}

}  // namespace Vorland::Engine
