// ScreenMapping: where the logical screen sits in a window (scaled to fit, centred, bars around)
// and the conversion of window points (origin top-left) to logical screen pixels (origin
// bottom-left), so pointer positions mean the same on every window size.
#pragma once
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

struct ScreenMapping {
    // The logical screen size and the window's size in the units of its pointer events.
    Vector2 logicalSize{1080, 1920};
    Vector2 windowSize{540, 960};

    // Window units per logical pixel (0 when either size is empty).
    float Scale() const;
    // The top-left corner of the logical screen inside the window, in window units.
    Vector2 Offset() const;
    // A window point to logical screen pixels; points on the bars map outside [0, size].
    Vector2 WindowToLogical(Vector2 windowPoint) const;
};

}  // namespace Vorland::Engine
