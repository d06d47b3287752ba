// Screen: the logical screen's size in pixels and its density, as the host reports them.
#pragma once

namespace Vorland::Engine {

class Screen {
public:
    // Pixels of the logical screen (pointer positions use the same pixels, origin bottom-left).
    static int width();
    static int height();
    // Dots per inch as the platform reports it; 0 when the platform cannot tell.
    static float dpi();
};

}  // namespace Vorland::Engine
