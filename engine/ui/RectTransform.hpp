// RectTransform: the anchored rectangle of a UI element, kept beside its Transform.
//
// Placement in the parent's rectangle: the anchors are fractions of the parent's size (min and
// max corner; equal anchors pin a point, different ones stretch); sizeDelta is added to the
// anchored span, so with equal anchors it is the size. The pivot (fractions of the own size) is
// placed at the anchor point plus anchoredPosition. All lengths are canvas units (pixels of the
// canvas's reference resolution). The Transform's local scale (x, y) scales the element and its
// children about the pivot; the Transform's position and rotation are not used by the UI.
// An object under a canvas without a RectTransform fills its parent's rectangle.
// fitSafeArea places the element in the part of its parent's rectangle that lies inside the
// screen's safe area (Screen::safeArea) instead of the whole rectangle: a bar pinned to the top
// stays below a notch, a full-screen dim set without it still covers the notch.
#pragma once
#include <memory>
#include <optional>
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Rect.hpp"

namespace Vorland::Engine {

class Canvas;
class SceneObject;
struct UiPlacement;

// An element's rectangle in its own coordinates (origin at its pivot) and the mapping from those
// coordinates to its canvas's coordinates (scale, then offset).
struct UiLayout {
    Rect local;
    Vector2 offset;
    Vector2 scale{1, 1};
    // The screen's safe area in canvas units (the whole canvas for world space), handed down to
    // every element of the canvas.
    Rect safeCanvas;
    Vector2 ToCanvas(Vector2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    Vector2 FromCanvas(Vector2 p) const;
    // The rectangle in canvas units (corners sorted when a scale is negative).
    Rect CanvasRect() const;
    // The layout of a direct child object placed inside this one.
    UiLayout Child(const SceneObject& child) const;
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    bool fitSafeArea = false;

    // Sets both anchors (a pinned point).
    void SetAnchors(Vector2 both) { anchorMin = anchorMax = both; }
    // Anchors 0..1 with zero deltas: fills the parent.
    void Stretch();

    // The canvas whose rectangle this element is laid out in (the topmost canvas above it), or null.
    Canvas* canvas() const;
    // Throws InvalidOperationException when the element is not under a canvas.
    UiLayout GetLayout() const;
    Rect GetCanvasRect() const { return GetLayout().CanvasRect(); }
    // Screen pixels, origin bottom-left. Throws InvalidOperationException for an element that is
    // not under a screen-space canvas (a world-space element's screen place depends on a camera).
    Rect GetScreenRect() const;
    // The same, or nullopt for an element that is not under an active screen-space canvas.
    std::optional<Rect> TryGetScreenRect() const;
    // The four corners in world space for an element of a world-space canvas (bottom-left,
    // top-left, top-right, bottom-right); throws InvalidOperationException otherwise.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Moves the element (through anchoredPosition) so that its pivot lies at this screen point.
    void MovePivotToScreenPoint(Vector2 screenPoint);

    RectTransform();
    ~RectTransform() override;

    // Bumped whenever a RectTransform or a Canvas is made or freed. With a walk up the parents it
    // tells that a kept record of which ancestors carry which of them still holds (re-parenting
    // elsewhere in the scene, which moves Transform::hierarchyVersion(), does not touch it).
    static uint64_t elementsVersion() { return elementsVersion_; }
    static void MarkElementsChanged() { ++elementsVersion_; }

private:
    friend Canvas* TopmostCanvasOf(const SceneObject& o);
    friend std::optional<UiPlacement> ComputeUiPlacement(const SceneObject& object);
    // The element's placement is asked many times a frame (the interface's panels, the joystick's
    // scale) and changes seldom: the last one is kept with everything it was computed from, and
    // given again while all of that is unchanged (see RectTransform.cpp).
    struct Kept;
    Kept& Keep() const;
    // The object's placement (ComputeUiPlacement), asked of this element's own kept one.
    std::optional<UiPlacement> Place() const;
    // The kept placement, brought up to date, when the element lies under an active screen-space
    // canvas and nothing on the way is being destroyed; null otherwise (the hierarchy is walked).
    const Kept* KeptOnScreen() const;
    mutable std::unique_ptr<Kept> kept_;
    static inline uint64_t elementsVersion_ = 1;
};

// The topmost active canvas above (or on) an object, or null.
Canvas* TopmostCanvasOf(const SceneObject& o);

// The layout of any object under a canvas (nullopt when it is not under one), and that canvas.
struct UiPlacement {
    UiLayout layout;
    Canvas* canvas = nullptr;
    // The canvas's scaleFactor() when the placement was computed (screen pixels per canvas unit).
    float scaleFactor = 1;
    // The element's rectangle in screen pixels (meaningful for a screen-space canvas).
    Rect ScreenRect() const;
};
std::optional<UiPlacement> ComputeUiPlacement(const SceneObject& object);

}  // namespace Vorland::Engine
