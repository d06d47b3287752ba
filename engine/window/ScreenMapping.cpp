// ScreenMapping: the fit of the logical screen into the window.
#include "engine/window/ScreenMapping.hpp"
#include <algorithm>
#include <cmath>

namespace Vorland::Engine {

// Picks a logical size that suits the window's shape, then scales and centres it, with one factor
// for both axes so that nothing is stretched. Empty or non-finite windows are turned away before
// any division.
LogicalScreenFit::Size LogicalScreenFit::For(int logicalWidth, Vector2 window, Size fallback) {
    if (logicalWidth <= 0 || !(window.x > 0 && window.y > 0) || !std::isfinite(window.x) || !std::isfinite(window.y)) return fallback;
    const float aspect = std::clamp(window.x / window.y, kTallest, kWidest);
    // A logical width of 1080 in a 1920 x 1080 window has its ratio clamped to 0.75, giving a
    // height of 1440.
    const long height = std::lround(static_cast<double>(logicalWidth) / aspect);
    return {logicalWidth, static_cast<int>(std::clamp(height, 1L, 1L << 20))};
}

float ScreenMapping::Scale() const {
    if (logicalSize.x <= 0 || logicalSize.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0) return 0.0f;
    return std::min(windowSize.x / logicalSize.x, windowSize.y / logicalSize.y);
}

Vector2 ScreenMapping::Offset() const {
    const float s = Scale();
    return {(windowSize.x - logicalSize.x * s) * 0.5f, (windowSize.y - logicalSize.y * s) * 0.5f};
}

Vector2 ScreenMapping::WindowToLogical(Vector2 p) const {
    const float s = Scale();
    if (s <= 0.0f) return {};
    const Vector2 o = Offset();
    // Only y is flipped: at scale 0.5 with no offset, window point (270, 0) on a 1920 tall screen
    // becomes (540, 1920).
    return {(p.x - o.x) / s, logicalSize.y - (p.y - o.y) / s};
}

}  // namespace Vorland::Engine
