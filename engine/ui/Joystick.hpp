// Joystick: an on-screen floating stick giving a horizontal and a vertical axis in [-1, 1].
//
// The joystick's own object is the touch area (give it a graphic that takes hits, transparent if
// it should not show). When a finger goes down inside the area, the stick's background appears
// with its centre under the finger; moving the finger moves the handle, at most handleRange
// canvas units from the centre, and the axes are the handle's offset divided by handleRange (the
// length of the axis pair never exceeds 1). Releasing the finger, or deactivating the joystick,
// puts the axes back to 0 and hides the background. Other fingers are ignored while one holds it.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Vorland::Engine {

class Joystick final : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    // Canvas units (pixels of the reference resolution) of finger travel for a full deflection.
    float handleRange = 150.0f;
    // Deflections shorter than this fraction of handleRange read as 0.
    float deadZone = 0.0f;
    // Shown under the finger while touched; the handle is usually its child. Both optional.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    Vector2 Direction() const { return axes_; }
    bool isTouched() const { return pointerId_ != kNoPointer; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void OnActivate() override { Release(); }
    void OnFirstFrame() override { if (!isTouched()) Release(); }  // fields set after activation
    void OnDeactivate() override { Release(); }

private:
    static constexpr int kNoPointer = -2147483647 - 1;
    void Release();
    void Follow(const PointerEventData& e);
    Vector2 axes_;
    int pointerId_ = kNoPointer;
};

}  // namespace Vorland::Engine
