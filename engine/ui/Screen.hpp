// Screen: the logical screen's size in pixels, its density, the part of it the interface may use
// and whether it is a touch screen, as the host reports them.
#pragma once
#include "engine/ui/Rect.hpp"

namespace Vorland::Engine {

// The logical screen of a run, as its host sets it. The runtime holds one and binds Screen to it
// for its lifetime.
struct ScreenSettings {
    // Pixels of the logical screen (pointer positions use the same pixels, origin bottom-left).
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Dots per inch as the platform reports it; 0 when the platform cannot tell.
    float screenDpi = 160.0f;
    // Logical pixels at each edge that the device hides or takes for itself (a notch, rounded
    // corners, a home bar). The world view is drawn under them; interface elements that fit the
    // safe area keep out of them. Negative or non-finite values read as 0.
    float safeInsetLeft = 0, safeInsetRight = 0, safeInsetTop = 0, safeInsetBottom = 0;
    // The screen's main pointer is a finger (a phone or a tablet): the interface speaks of taps,
    // not of keys.
    bool touchScreen = false;
};

class Screen {
public:
    // Each throws InvalidOperationException when no runtime is running.
    static int width();
    static int height();
    static float dpi();
    // The part of the screen outside the insets, in pixels (origin bottom-left); the whole screen
    // when the insets leave less than a tenth of either side.
    static Rect safeArea();
    static bool touchScreen();
    // The bound settings themselves (what a cache of anything computed from the screen compares).
    static const ScreenSettings& settings();
    // The settings read from now on (nullptr: none; the runtime binds its own at start).
    static void Bind(const ScreenSettings* settings);
};

}  // namespace Vorland::Engine
