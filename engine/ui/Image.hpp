// Image: a filled UI rectangle, rounded rectangle or circle, optionally showing a named sprite.
#pragma once
#include <string>
#include "engine/core/EnumNames.hpp"
#include "engine/ui/Graphic.hpp"

namespace Vorland::Engine {

// The plain shapes, and icons drawn by the renderer from their outlines (each fills the largest
// square centred in the rectangle): a coin with its rim, an up arrow, a double chevron (speed), a
// bag with a handle (capacity), a body between corner brackets (size).
enum class ImageShape { Rect = 0, Rounded = 1, Circle = 2, Coin = 3, ArrowUp = 4, Chevrons = 5, Bag = 6, Expand = 7 };
VORLAND_ENUM_NAMES(ImageShape, {"Rect", ImageShape::Rect}, {"Rounded", ImageShape::Rounded}, {"Circle", ImageShape::Circle},
                   {"Coin", ImageShape::Coin}, {"ArrowUp", ImageShape::ArrowUp}, {"Chevrons", ImageShape::Chevrons},
                   {"Bag", ImageShape::Bag}, {"Expand", ImageShape::Expand})

class Image final : public Graphic {
public:
    ImageShape shape = ImageShape::Rect;
    // Corner radius of a Rounded image, in canvas units (limited to half the shorter side when drawn).
    float cornerRadius = 24.0f;
    // Name of a sprite for the renderer; empty draws the plain shape in the colour.
    std::string sprite;

    // A circle is hit inside the ellipse inscribed in its rectangle; other shapes on the whole rectangle.
    bool HitsShape(const Rect& canvasRect, Vector2 canvasPoint) const override;
};

}  // namespace Vorland::Engine
