// Screen: reads the screen settings the running runtime bound.
#include "engine/ui/Screen.hpp"
#include <algorithm>
#include <cmath>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
// Every getter goes through S(), so g_screen is the one piece of state here and a missing binding
// throws in a single place. Bind stores the pointer without copying, so the settings must outlive
// the binding, and later edits to them show at once.
const ScreenSettings* g_screen = nullptr;

const ScreenSettings& S() {
    if (!g_screen) throw InvalidOperationException(NoCurrentRunMessage);
    return *g_screen;
}
}  // namespace

void Screen::Bind(const ScreenSettings* settings) { g_screen = settings; }
int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
float Screen::dpi() { return S().screenDpi; }
bool Screen::touchScreen() { return S().touchScreen; }
const ScreenSettings& Screen::settings() { return S(); }

Rect Screen::safeArea() {
    const ScreenSettings& s = S();
    const float w = static_cast<float>(std::max(s.screenWidth, 0)), h = static_cast<float>(std::max(s.screenHeight, 0));
    auto inset = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    const float l = inset(s.safeInsetLeft), r = inset(s.safeInsetRight), t = inset(s.safeInsetTop), b = inset(s.safeInsetBottom);
    // Insets of 500 and 480 on a 1080 wide screen leave 100, under the limit of 108, so the insets
    // of both axes are dropped.
    if (w - l - r < w * 0.1f || h - t - b < h * 0.1f) return Rect(0, 0, w, h);
    return Rect(l, b, w - l - r, h - t - b);
}

}  // namespace Vorland::Engine
