// ScreenMapping: where the logical screen sits in a window (scaled to fit, centred, bars around)
// and the conversion of window points (origin top-left) to logical screen pixels (origin
// bottom-left), so pointer positions mean the same on every window size.
#pragma once
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

// The logical screen a window shows: as wide as the configured logical width, and as tall as the
// window's shape asks, so that any portrait screen from 9:16 to 9:22 (and a tablet's 3:4) is
// filled edge to edge. Shapes beyond that range keep the nearest shape inside it, with bars: a
// window wider than 3:4 (a desktop in landscape) shows a 3:4 column, one taller than 9:22 a
// 9:22 screen. An empty window keeps `fallback`.
struct LogicalScreenFit {
    static constexpr float kTallest = 9.0f / 22.0f;  // width / height
    static constexpr float kWidest = 3.0f / 4.0f;
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    static Size For(int logicalWidth, Vector2 windowSize, Size fallback);
};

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
