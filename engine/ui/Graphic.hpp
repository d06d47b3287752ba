// Graphic: the base of drawn UI elements (images, text labels): colour, tint and hit testing.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/Rect.hpp"

namespace Vorland::Engine {

class Graphic : public Behaviour {
public:
    // The designer's colour.
    Color color = Color::white();
    // Whether the pointer can hit this element (a hit element blocks everything below it).
    bool raycastTarget = true;

    // Multiplied into the colour by a control that owns this graphic (a button's state tint).
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }
    // colour × tint, with the alpha of the canvas groups above multiplied in.
    Color EffectiveColor() const;

    // Whether a point (canvas units) inside the element's rectangle hits its shape.
    virtual bool HitsShape(const Rect& canvasRect, Vector2 canvasPoint) const { return canvasRect.Contains(canvasPoint); }

private:
    Color tint_ = Color::white();
};

}  // namespace Vorland::Engine
