// Rect: an axis-aligned rectangle (min corner and size), in screen pixels or canvas units.
#pragma once
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

struct Rect {
    float x = 0, y = 0;           // the min corner (bottom-left, y up)
    float width = 0, height = 0;  // never negative for rectangles the UI computes
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static constexpr Rect MinMax(Vector2 mn, Vector2 mx) { return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y}; }

    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so a point on the border of two touching rectangles hits both.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace Vorland::Engine
