// Image: a filled UI rectangle, rounded rectangle or circle, optionally showing a named sprite.
#pragma once
#include <string>
#include "engine/assets/EnumNames.hpp"
#include "engine/ui/Graphic.hpp"

namespace Vorland::Engine {

enum class ImageShape { Rect = 0, Rounded = 1, Circle = 2 };
VORLAND_ENUM_NAMES(ImageShape, {"Rect", ImageShape::Rect}, {"Rounded", ImageShape::Rounded}, {"Circle", ImageShape::Circle})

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
