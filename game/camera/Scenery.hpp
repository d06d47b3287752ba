// Scenery: the countryside round a walled field, so that what the camera shows beyond the walls
// is land with fields, hedges and trees rather than a bare plane. At its creation it lays a
// patchwork of flat plots in shades of `groundColor` in a wide band round the field (under the
// field they are hidden by its floor), and plants bushes and trees (spheres and cylinders, drawn
// only: no colliders) on a jittered grid in a nearer band; the same for the same seed, as children
// of its own object.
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
    // The plots: their size and how far they reach beyond the field (0: none).
    float plotSize = 6.4f;
    float plotBand = 60;
    int32_t seed = 1;
    Vorland::Engine::Color groundColor{0.55f, 0.7f, 0.4f, 1};
    Vorland::Engine::Color leafColor{0.42f, 0.6f, 0.31f, 1};
    Vorland::Engine::Color trunkColor{0.22f, 0.4f, 0.25f, 1};

    // At most this many plants and this many plots, whatever the bands and spacings ask for.
    static constexpr int kMaxPlants = 3000;
    static constexpr int kMaxPlots = 2000;
    int planted() const { return planted_; }
    int plots() const { return plots_; }

protected:
    void OnCreate() override;

private:
    int planted_ = 0, plots_ = 0;
};

}  // namespace Vorland::Game
