// Screen: reads the screen settings the running runtime bound.
#include "engine/ui/Screen.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
const ScreenSettings* g_screen = nullptr;

const ScreenSettings& S() {
    if (!g_screen) throw InvalidOperationException("No engine runtime is running.");
    return *g_screen;
}
}  // namespace

void Screen::Bind(const ScreenSettings* settings) { g_screen = settings; }
int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
float Screen::dpi() { return S().screenDpi; }

}  // namespace Vorland::Engine
