// The countryside round a field: plots that leave no bare land in their band, plants only outside
// the field, the same for the same seed, both bounded.
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "game/camera/Scenery.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;

namespace {
// What one run of Scenery leaves behind, copied out so it outlives the scene object. The positions
// come from the children and the counts from the component itself, so a test can hold one against
// the other.
struct Planting {
    std::vector<Vector3> plants;
    std::vector<std::pair<Vector3, Vector3>> plots;  // centre and scale
    int planted = 0, plotCount = 0;
};

Planting Plant(int32_t seed, float band, float spacing, float plotBand = 20, float plotSize = 6.4f) {
    SceneObject* o = SceneObject::Create("scenery");
    // Inactive while the fields are set, so activation sees them all. The children are read right
    // after it, with no frame stepped between.
    o->SetActive(false);
    auto* s = o->AddComponent<Scenery>();
    s->fieldWidth = 16;
    s->fieldDepth = 26;
    s->fieldNear = -4;
    s->band = band;
    s->spacing = spacing;
    s->plotBand = plotBand;
    s->plotSize = plotSize;
    s->seed = seed;
    o->SetActive(true);
    Planting out;
    for (Transform* c : o->transform().children()) {
        const std::string& name = c->sceneObject().name();
        if (name == "Plot") out.plots.push_back({c->localPosition(), c->localScale()});
        else out.plants.push_back(c->localPosition());
    }
    out.planted = s->planted();
    out.plotCount = s->plots();
    Object::DestroyImmediate(o);
    return out;
}
}  // namespace

TEST(Scenery, PlantsOnlyOutsideTheFieldOnPlotsThatLeaveNoBareLandTheSameForASeed) {
    HeadlessHost host;
    const Planting a = Plant(7, 26, 3.2f);
    // Keeps the loops below from passing on an empty planting.
    ASSERT_GT(a.plants.size(), 100u);
    EXPECT_EQ(static_cast<int>(a.plants.size()), a.planted);
    EXPECT_EQ(static_cast<int>(a.plots.size()), a.plotCount);
    for (const Vector3& p : a.plants) {
        const bool inside = p.x > -8 && p.x < 8 && p.z > -4 && p.z < 22;
        ASSERT_FALSE(inside) << "a plant in the field at " << p.x << ", " << p.z;
    }
    // Every point of the plots' band lies on a plot, below the field's floor.
    for (float z = -23.5f; z < 41.5f; z += 1.3f)
        for (float x = -27.5f; x < 27.5f; x += 1.3f) {
            // The samples stay half a unit inside the band, which reaches 20 units past the field:
            // x -28 to 28, z -24 to 42. They cross the field too, so plots must also lie under it.
            bool covered = false;
            for (const auto& [c, s] : a.plots) {
                covered |= std::fabs(x - c.x) <= s.x / 2 && std::fabs(z - c.z) <= s.z / 2;
                ASSERT_LT(c.y, 0.0f);
            }
            ASSERT_TRUE(covered) << "bare land at " << x << ", " << z;
        }
    const Planting again = Plant(7, 26, 3.2f);
    ASSERT_EQ(again.plants.size(), a.plants.size());
    for (size_t i = 0; i < a.plants.size(); ++i) EXPECT_EQ(again.plants[i], a.plants[i]) << "the same seed plants the same";
    const Planting other = Plant(8, 26, 3.2f);
    // The sizes are compared first, so plants[0] is read only when the other planting has as many
    // plants as the first, more than 100.
    EXPECT_FALSE(other.plants.size() == a.plants.size() && other.plants[0] == a.plants[0]) << "another seed, another planting";
}

TEST(Scenery, AHugeBandOnAFineGridStopsAtItsBounds) {
    HeadlessHost host;
    // Wide bands with a spacing and plot size of 1 ask for more than the caps allow, so both
    // counts must land exactly on them.
    const Planting big = Plant(1, 100, 1, 200, 1);
    EXPECT_EQ(big.planted, Scenery::kMaxPlants);
    EXPECT_EQ(big.plotCount, Scenery::kMaxPlots);
}
