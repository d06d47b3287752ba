// Image: shape hit testing.
#include "engine/ui/Image.hpp"

namespace Vorland::Engine {

// Tests the rectangle first and narrows only Circle to an ellipse, so icon shapes such as Coin are
// hit on the whole rectangle.
bool Image::HitsShape(const Rect& r, Vector2 p) const {
    if (!r.Contains(p)) return false;
    if (shape != ImageShape::Circle) return true;
    // A zero size would divide by zero below.
    if (r.width <= 0 || r.height <= 0) return false;
    const Vector2 c = r.center();
    const float dx = (p.x - c.x) / (r.width * 0.5f), dy = (p.y - c.y) / (r.height * 0.5f);
    return dx * dx + dy * dy <= 1.0f;
}

}  // namespace Vorland::Engine
