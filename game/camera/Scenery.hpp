// Scenery: the countryside round a walled field, so that what the camera shows beyond the walls
// is land with hedges and trees rather than a bare plane. At its creation it plants bushes and
// trees (spheres and cylinders, drawn only: no colliders) on a jittered grid in a band round the
// field, the same ones for the same seed, as children of its own object.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace Vorland::Game {

class Scenery : public Vorland::Engine::Behaviour {
public:
    // The walled field, kept clear: x from -fieldWidth / 2 to +fieldWidth / 2, z from fieldNear
    // to fieldNear + fieldDepth (walls included).
    float fieldWidth = 14;
    float fieldDepth = 24;
    float fieldNear = -3;
    // How far the planting reaches beyond the field, the grid's spacing, and the share of grid
    // points that get a plant (the rest stay open land).
    float band = 26;
    float spacing = 3.2f;
    float density = 0.55f;
    // The share of plants that are trees (the others are bushes).
    float treeShare = 0.4f;
    int32_t seed = 1;
    Vorland::Engine::Color leafColor{0.42f, 0.6f, 0.31f, 1};
    Vorland::Engine::Color trunkColor{0.22f, 0.4f, 0.25f, 1};

    // At most this many plants, whatever the band and spacing ask for.
    static constexpr int kMaxPlants = 3000;
    int planted() const { return planted_; }

protected:
    void OnCreate() override;

private:
    int planted_ = 0;
};

}  // namespace Vorland::Game
