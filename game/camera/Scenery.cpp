// Scenery: deterministic planting on a jittered grid round the field.
#include "game/camera/Scenery.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scene3d/MeshRenderer.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Fills the land round the field once, at creation, from one seeded random sequence. OnCreate
// first lays the plots, then walks the planting grid, and both passes draw from the same generator
// in loop order. The number of plots therefore shifts the draws that the plants get, so a new
// plotSize or plotBand can rearrange the trees and bushes too. Each object goes through Plant,
// which parents it before placing it.
VORLAND_REGISTER_TYPE(RegisterType<Scenery>("Vorland.Game.Scenery")
                          .Field("fieldWidth", &Scenery::fieldWidth, Between(0, 1000))
                          .Field("fieldDepth", &Scenery::fieldDepth, Between(0, 1000))
                          .Field("fieldNear", &Scenery::fieldNear, Between(-1000, 1000))
                          .Field("band", &Scenery::band, Between(0, 100))
                          .Field("spacing", &Scenery::spacing, Between(1, 100))
                          .Field("density", &Scenery::density, Between(0, 1))
                          .Field("treeShare", &Scenery::treeShare, Between(0, 1))
                          .Field("plotSize", &Scenery::plotSize, Between(1, 100))
                          .Field("plotBand", &Scenery::plotBand, Between(0, 200))
                          .Field("seed", &Scenery::seed)
                          .Field("groundColor", &Scenery::groundColor)
                          .Field("leafColor", &Scenery::leafColor)
                          .Field("trunkColor", &Scenery::trunkColor));

namespace {
// Linear congruential generator whose unsigned state wraps by design. The top 24 bits fit a float
// exactly, so Next01 stays below 1.
struct Random {
    uint32_t state;
    float Next01() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next01(); }
};

// Position and scale are local to `parent`; `out` hands back the new transform so that a further
// part can be hung on it.
void Plant(Transform& parent, const char* name, const char* mesh, Color color, Vector3 at, Vector3 scale, Transform** out = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent.sceneObject().scene());
    o->transform().SetParent(&parent, false);
    o->transform().setLocalPosition(at);
    o->transform().setLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->color = color;
    if (out) *out = &o->transform();
}
}  // namespace

void Scenery::OnCreate() {
    Random rng{static_cast<uint32_t>(seed) * 2654435761u + 12345u};
    const float x0 = -fieldWidth / 2, x1 = fieldWidth / 2, z0 = fieldNear, z1 = fieldNear + fieldDepth;
    // Written so that NaN also falls back to 1; a step that is not positive would never advance
    // the loop.
    const float step = spacing >= 1 ? spacing : 1;
    const float jitter = step * 0.3f;
    // The plots: a patchwork of three shades, below the field's floor and above the bare land.
    const float plot = plotSize >= 1 ? plotSize : 1;
    for (float z = z0 - plotBand; z < z1 + plotBand && plots_ < kMaxPlots; z += plot) {
        for (float x = x0 - plotBand; x < x1 + plotBand && plots_ < kMaxPlots; x += plot) {
            // Shades clearly apart from the bare land's own colour (1.0), which shows only beyond.
            static constexpr float kShades[3] = {0.86f, 0.93f, 1.08f};
            // The factor 2.999 keeps the index within 0 to 2: a draw of 0.5 gives 1.4995, so shade
            // 1.
            const float shade = kShades[static_cast<int>(rng.Next01() * 2.999f)];
            const Color c{groundColor.r * shade, groundColor.g * (shade + 0.03f), groundColor.b * shade, 1};
            Plant(transform(), "Plot", MeshKinds::Plane, c, {x + plot / 2, -0.06f, z + plot / 2}, {plot, 1, plot});
            ++plots_;
        }
    }
    for (float z = z0 - band; z <= z1 + band && planted_ < kMaxPlants; z += step) {
        for (float x = x0 - band; x <= x1 + band && planted_ < kMaxPlants; x += step) {
            const float px = x + rng.Range(-jitter, jitter), pz = z + rng.Range(-jitter, jitter);
            // Tested after the jitter, which can carry a grid point over the field's edge either
            // way.
            const bool outside = px < x0 - 0.8f || px > x1 + 0.8f || pz < z0 - 0.8f || pz > z1 + 0.8f;
            // Drawn before the skip, so each grid point uses five draws whether planted or not,
            // and a new density does not move the other plants.
            const float pick = rng.Next01(), kind = rng.Next01(), size = rng.Next01();
            if (!outside || pick >= density) continue;
            // A tree counts once although it makes two objects.
            ++planted_;
            if (kind < treeShare) {
                // A trunk with a round crown over it.
                const float s = 0.9f + 0.6f * size;
                Transform* trunk = nullptr;
                Plant(transform(), "Tree", MeshKinds::Cylinder, trunkColor, {px, 0.6f, pz}, {0.5f, 0.6f, 0.5f}, &trunk);
                // Child of the trunk, so the trunk's scale applies as well: at s = 1.2 the width
                // scale is 3.12 * 0.5 = 1.56.
                Plant(*trunk, "Crown", MeshKinds::Sphere, leafColor, {0, 1.0f + s, 0}, {s * 2.6f, s * 3.2f, s * 2.6f});
            } else {
                const float s = 0.8f + 0.8f * size;
                Plant(transform(), "Bush", MeshKinds::Sphere, leafColor, {px, s * 0.35f, pz}, {s * 1.6f, s, s * 1.4f});
            }
        }
    }
}

}  // namespace Vorland::Game
