// Canvas: the root of a UI tree, drawn over the screen or placed in the 3D scene.
//
// Screen space: the canvas covers the screen; its coordinates are canvas units, the pixels of the
// reference resolution, scaled to the real screen by one factor that matches the width, the
// height or a blend of both (logarithmically, so 0.5 is the geometric mean of the two ratios).
// World space: the canvas's rectangle (its RectTransform's size and pivot, or the reference
// resolution without one) lies in the canvas object's local XY plane, pixelsPerUnit canvas units
// per local unit; the object's Transform places it in the scene. World-space canvases are drawn but do not
// take pointer events.
// A canvas below another canvas is laid out as an ordinary element of the outer one.
#pragma once
#include "engine/core/EnumNames.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Vorland::Engine {

enum class CanvasRenderMode { ScreenSpace = 0, WorldSpace = 1 };
VORLAND_ENUM_NAMES(CanvasRenderMode, {"ScreenSpace", CanvasRenderMode::ScreenSpace}, {"WorldSpace", CanvasRenderMode::WorldSpace})

// How a screen-space canvas's factor follows the screen: a blend of the width and height ratios
// (matchWidthOrHeight), the smaller ratio (the whole reference rectangle stays on every screen)
// or the larger one (the reference rectangle covers the screen).
enum class CanvasScreenMatch { MatchWidthOrHeight = 0, Shrink = 1, Expand = 2 };
VORLAND_ENUM_NAMES(CanvasScreenMatch, {"MatchWidthOrHeight", CanvasScreenMatch::MatchWidthOrHeight},
                   {"Shrink", CanvasScreenMatch::Shrink}, {"Expand", CanvasScreenMatch::Expand})

class Canvas final : public Behaviour {
public:
    // A canvas changes which canvas the elements below it are laid out in (RectTransform's cache).
    Canvas() { Transform::MarkHierarchyChanged(); RectTransform::MarkElementsChanged(); }
    ~Canvas() override { Transform::MarkHierarchyChanged(); RectTransform::MarkElementsChanged(); }
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    Vector2 referenceResolution{1080, 1920};
    CanvasScreenMatch screenMatchMode = CanvasScreenMatch::MatchWidthOrHeight;
    // 0 matches the width, 1 the height (values outside [0, 1] are clamped).
    float matchWidthOrHeight = 0.5f;
    // Canvases with a higher order are drawn above and hit first; equal orders keep activation order.
    int sortingOrder = 0;
    // World space: canvas units per local unit of the canvas object (values not above 0 read as 1).
    float pixelsPerUnit = 1.0f;

    // Screen pixels per canvas unit (1 for world space, and when a size is not positive).
    float scaleFactor() const;
    // The canvas's own layout: for screen space its rectangle is (0, 0) to the screen size in
    // canvas units, with the screen's safe area; for world space it is centred on the pivot.
    UiLayout RootLayout() const;
    // A point of the canvas's coordinates in world space (world-space canvases).
    Vector3 CanvasToWorld(Vector2 canvasPoint) const;
    // No active canvas above this one.
    bool isRootCanvas() const;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};

}  // namespace Vorland::Engine
