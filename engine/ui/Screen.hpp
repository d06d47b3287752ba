// Screen: the logical screen's size in pixels and its density, as the host reports them.
#pragma once

namespace Vorland::Engine {

// The logical screen of a run, as its host sets it. The runtime holds one and binds Screen to it
// for its lifetime.
struct ScreenSettings {
    // Pixels of the logical screen (pointer positions use the same pixels, origin bottom-left).
    int screenWidth = 1080;
    int screenHeight = 1920;
    // Dots per inch as the platform reports it; 0 when the platform cannot tell.
    float screenDpi = 160.0f;
};

class Screen {
public:
    // Each throws InvalidOperationException when no runtime is running.
    static int width();
    static int height();
    static float dpi();
    // The settings read from now on (nullptr: none; the runtime binds its own at start).
    static void Bind(const ScreenSettings* settings);
};

}  // namespace Vorland::Engine
