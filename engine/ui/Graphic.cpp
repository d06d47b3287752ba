// Graphic: effective colour.
#include "engine/ui/Graphic.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace Vorland::Engine {

// Scales only the alpha by the canvas groups' value; tint multiplies the whole colour first.
Color Graphic::EffectiveColor() const {
    Color c = color * tint_;
    c.a *= CanvasGroupState::Of(sceneObject()).alpha;
    return c;
}

}  // namespace Vorland::Engine
