// Joystick: an on-screen floating stick giving a horizontal and a vertical axis in [-1, 1].
//
// The joystick is its own touch area: a graphic that draws nothing itself and takes pointer hits
// over its rectangle. When a finger goes down inside the area, the stick's background appears with
// its centre under the finger; moving the finger moves the handle, at most handleRange canvas
// units from the centre, and the axes are the finger's offset divided by handleRange (the length
// of the axis pair never exceeds 1). Releasing the finger, or deactivating the joystick, puts the
// axes back to 0 and hides the background. Other fingers are ignored while one holds it.
// Without a background set, the joystick makes its own at its first frame: a translucent circle
// of radius handleRange with a smaller circle as handle.
#pragma once
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Vorland::Engine {

class Joystick final : public Graphic, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    Joystick() { color = Color::clear(); }
    // Canvas units (pixels of the reference resolution) of finger travel for a full deflection.
    float handleRange = 150.0f;
    // Deflections shorter than this fraction of a full one read as 0.
    float deadZone = 0.0f;
    // Shown under the finger while touched; the handle is usually its child.
    Ref<RectTransform> background;
    Ref<RectTransform> handle;

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    Vector2 Direction() const { return axes_; }
    bool isTouched() const { return pointerId_ != kNoPointer; }
    // Screen pixels of finger travel for a full deflection on the current screen (drivers that
    // steer the joystick through pointer input use it).
    float ScreenHandleRange() const;

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void OnActivate() override { Release(); }
    void OnFirstFrame() override;
    void OnDeactivate() override { Release(); }

private:
    static constexpr int kNoPointer = -2147483647 - 1;
    void Release();
    void Follow(const PointerEventData& e);
    void MakeVisuals();
    Vector2 axes_;
    int pointerId_ = kNoPointer;
};

}  // namespace Vorland::Engine
