// The countryside round a field: planted only outside it, the same for the same seed, bounded.
#include <gtest/gtest.h>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "game/camera/Scenery.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;

namespace {
std::vector<Vector3> Plants(int32_t seed, float band, float spacing, int* planted = nullptr) {
    SceneObject* o = SceneObject::Create("scenery");
    o->SetActive(false);
    auto* s = o->AddComponent<Scenery>();
    s->fieldWidth = 16;
    s->fieldDepth = 26;
    s->fieldNear = -4;
    s->band = band;
    s->spacing = spacing;
    s->seed = seed;
    o->SetActive(true);
    std::vector<Vector3> out;
    for (Transform* c : o->transform().children()) out.push_back(c->localPosition());
    if (planted) *planted = s->planted();
    EXPECT_EQ(static_cast<int>(out.size()), s->planted());
    Object::DestroyImmediate(o);
    return out;
}
}  // namespace

TEST(Scenery, PlantsOnlyOutsideTheFieldTheSameForASeedAndNoMoreThanItsBound) {
    HeadlessHost host;
    const std::vector<Vector3> a = Plants(7, 26, 3.2f);
    ASSERT_GT(a.size(), 100u);
    for (const Vector3& p : a) {
        const bool inside = p.x > -8 && p.x < 8 && p.z > -4 && p.z < 22;
        ASSERT_FALSE(inside) << "a plant in the field at " << p.x << ", " << p.z;
    }
    const std::vector<Vector3> again = Plants(7, 26, 3.2f);
    ASSERT_EQ(again.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(again[i], a[i]) << "the same seed plants the same";
    const std::vector<Vector3> other = Plants(8, 26, 3.2f);
    EXPECT_FALSE(other.size() == a.size() && other[0] == a[0]) << "another seed, another planting";
    int planted = 0;
    Plants(1, 100, 1, &planted);
    EXPECT_EQ(planted, Scenery::kMaxPlants) << "a huge band on a fine grid stops at the bound";
}
