// DirectionalLight: the scene's sun — light along the object's forward axis, plus the ambient light.
// Data only; the renderer uses the first active one it finds, or a default sun when there is none.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace Vorland::Engine {

class DirectionalLight : public Behaviour {
public:
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    // Ambient light from above and from below; normals in between blend the two.
    Color ambientSky{0.55f, 0.6f, 0.7f, 1.0f};
    Color ambientGround{0.35f, 0.33f, 0.3f, 1.0f};
};

}  // namespace Vorland::Engine
