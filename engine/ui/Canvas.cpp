// Canvas: scaling to the screen and registration with the event system.
#include "engine/ui/Canvas.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Screen.hpp"

namespace Vorland::Engine {

float Canvas::scaleFactor() const {
    if (renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // The negated test also catches NaN reference sizes. RootLayout and EventSystem::RaycastAll
    // divide by the result, so an unusable size yields 1 rather than 0.
    if (!(w > 0 && h > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
    if (screenMatchMode == CanvasScreenMatch::Shrink) return std::min(w / referenceResolution.x, h / referenceResolution.y);
    if (screenMatchMode == CanvasScreenMatch::Expand) return std::max(w / referenceResolution.x, h / referenceResolution.y);
    const float m = std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.5f;
    // Blending exponents multiplies the ratios: a 1080x2400 screen on a 1080x1920 reference has
    // ratios 1 and 1.25, and m = 0.5 gives about 1.118.
    const float lw = std::log2(w / referenceResolution.x), lh = std::log2(h / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

UiLayout Canvas::RootLayout() const {
    UiLayout l;
    if (renderMode == CanvasRenderMode::ScreenSpace) {
        const float f = scaleFactor();
        // RaycastAll divides pointer positions by the same factor, so hits and layout share these
        // units.
        l.local = Rect(0, 0, static_cast<float>(Screen::width()) / f, static_cast<float>(Screen::height()) / f);
        const Rect safe = Screen::safeArea();
        l.safeCanvas = Rect(safe.x / f, safe.y / f, safe.width / f, safe.height / f);
        return l;
    }
    Vector2 size = referenceResolution, pivot{0.5f, 0.5f};
    if (const auto* rt = GetComponent<RectTransform>()) { size = rt->sizeDelta; pivot = rt->pivot; }
    // Puts the pivot at the local origin: size 200x100 with pivot (0.5, 0.5) gives a rectangle
    // starting at (-100, -50).
    l.local = Rect(-size.x * pivot.x, -size.y * pivot.y, size.x, size.y);
    l.safeCanvas = l.local;
    return l;
}

Vector3 Canvas::CanvasToWorld(Vector2 p) const {
    const float ppu = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0f;
    return transform().TransformPoint({p.x / ppu, p.y / ppu, 0});
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never counts itself; disabled canvases above are
    // ignored.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->sceneObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

// Nested canvases register too; RootCanvases filters them at each call, and registration order
// settles equal sorting orders.
void Canvas::OnActivate() { EventSystem::Current().RegisterCanvas(*this); }

void Canvas::OnDeactivate() {
    // EventSystem::Current would need a host and create the service on demand; these lookups let
    // deactivation pass quietly without either.
    if (LifecycleHost* host = LifecycleHost::TryCurrent())
        if (auto* es = host->services().TryGet<EventSystem>()) es->UnregisterCanvas(*this);
}

}  // namespace Vorland::Engine
