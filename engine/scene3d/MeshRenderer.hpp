// MeshRenderer: what the renderer draws for a scene object — a procedural mesh kind and its colour.
// Data only: the renderer (a separate library) reads it; nothing here needs a GL context.
#pragma once
#include <string>
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/scene3d/MeshKinds.hpp"

namespace Vorland::Engine {

class MeshRenderer : public Behaviour {
public:
    // One of MeshKinds ("box", "sphere", ...); designer data naming another kind is refused at load.
    std::string mesh = MeshKinds::Box;
    // The material colour; an alpha below 1 draws it blended after the opaque objects.
    Color color = Color::white();
    // A soft blob shadow on the ground under the object (for things that move).
    bool castShadow = false;
};

}  // namespace Vorland::Engine
