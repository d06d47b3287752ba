// Text: a UI text label.
#pragma once
#include <string>
#include "engine/core/EnumNames.hpp"
#include "engine/ui/Graphic.hpp"

namespace Vorland::Engine {

// Where the text sits inside its rectangle.
enum class TextAlignment {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
VORLAND_ENUM_NAMES(TextAlignment, {"UpperLeft", TextAlignment::UpperLeft}, {"UpperCenter", TextAlignment::UpperCenter},
                   {"UpperRight", TextAlignment::UpperRight}, {"MiddleLeft", TextAlignment::MiddleLeft},
                   {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
                   {"LowerLeft", TextAlignment::LowerLeft}, {"LowerCenter", TextAlignment::LowerCenter},
                   {"LowerRight", TextAlignment::LowerRight},
                   // Short forms: the middle row and column.
                   {"Center", TextAlignment::MiddleCenter}, {"Left", TextAlignment::MiddleLeft}, {"Right", TextAlignment::MiddleRight},
                   {"Top", TextAlignment::UpperCenter}, {"Bottom", TextAlignment::LowerCenter})

class Text final : public Graphic {
public:
    Text() {
        color = Color::black();
        raycastTarget = false;  // labels on buttons must not swallow the button's clicks
    }
    std::string text;
    // Line height in canvas units.
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    // A contrasting rim around the glyphs, so the text reads over the scene and over panels alike.
    bool outline = true;
};

}  // namespace Vorland::Engine
