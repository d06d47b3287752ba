// Transform helpers and the null-safe accessors.
#include <cmath>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/utility/SceneObjectExtensions.hpp"
#include "framework/utility/TransformExtensions.hpp"
#include "framework/utility/TypeExtensions.hpp"

namespace {

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Utility::Extensions;

TEST(TransformHelpers, WriteOneComponentLerpAndReset) {
    HeadlessHost host;
    auto* parent = SceneObject::Create("parent");
    // The parent is only shifted, so for its child world x is local x plus 10. The expected
    // numbers below follow from that.
    parent->transform().setPosition({10, 0, 0});
    auto* o = SceneObject::Create("o");
    o->transform().SetParent(&parent->transform(), false);
    o->transform().setLocalPosition({1, 2, 3});

    SetLocalPosY(o->transform(), 5);
    EXPECT_EQ(o->transform().localPosition(), Vector3(1, 5, 3));
    // World x 0 under a parent at 10 means local x -10; y and z must keep their values.
    SetWorldPosX(o->transform(), 0);
    EXPECT_EQ(o->transform().localPosition(), Vector3(-10, 5, 3));
    // The step of 10 is larger than the distance of 3, so z has to stop at 0 and not run on to -7.
    MoveLocalZTowardsZero(o->transform(), 10);
    EXPECT_EQ(o->transform().localPosition().z, 0);

    // Factors are clamped to the range 0 to 1: 2 acts as 1 and gives the target. The call also
    // writes its result, so the object is now at world (10, 0, 0), which the next line returns
    // because -1 acts as 0.
    EXPECT_EQ(LerpLocalPosition(o->transform(), {0, 0, 0}, 2), Vector3(0, 0, 0));
    EXPECT_EQ(LerpPosition(o->transform(), {20, 0, 0}, -1), Vector3(10, 0, 0));
    EXPECT_EQ(LerpLocalScale(o->transform(), {3, 3, 3}, 0.5f), Vector3(2, 2, 2));
    const Quaternion turned = Quaternion::Euler({0, 90, 0});
    SlerpRotation(o->transform(), turned, 5);
    const Quaternion r = o->transform().rotation();
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of the components.
    EXPECT_NEAR(std::fabs(r.x * turned.x + r.y * turned.y + r.z * turned.z + r.w * turned.w), 1.0f, 1e-4f);

    ResetWorldPosRot(o->transform());
    EXPECT_TRUE(Vector3::Approx(o->transform().position(), Vector3::zero()));
    // The reset is in world space, so the child of a parent at x 10 ends at local x -10, not at
    // local zero.
    EXPECT_EQ(o->transform().localPosition(), Vector3(-10, 0, 0));
}

struct Marker : Behaviour {};
struct Other : Behaviour {};

TEST(MaybeAccessors, GiveNothingForEmptyOrDestroyedObjects) {
    HeadlessHost host;
    auto* o = SceneObject::Create("o");
    auto* marker = o->AddComponent<Marker>();
    Ref<Marker> ref(marker);
    EXPECT_EQ(MaybeSceneObject(ref), o);
    EXPECT_EQ(MaybeTransform(o), &o->transform());
    EXPECT_EQ(MaybeGetComponent<Marker>(o), marker);
    EXPECT_EQ(MaybeGetComponent<Other>(marker), nullptr);
    // The last argument is the fallback; the cast gives the null the same pointer type as the
    // lambda returns.
    EXPECT_EQ(Maybe(ref, [](Marker& m) { return &m; }, static_cast<Marker*>(nullptr)), marker);

    // From here o and marker dangle, so the remaining checks go through ref or through empty
    // values.
    Object::DestroyImmediate(o);
    EXPECT_EQ(MaybeSceneObject(ref), nullptr);
    EXPECT_EQ(Maybe(ref, [](Marker&) { return 1; }, -1), -1);
    EXPECT_EQ(MaybeTransform(Ref<SceneObject>()), nullptr);
    EXPECT_EQ(MaybeGetComponent<Marker>(static_cast<SceneObject*>(nullptr)), nullptr);
}

template <class T>
struct Box {};
VORLAND_TEMPLATE_TYPE_NAME(Box)
struct IntBox : Box<int> {};
// Box<int> is two steps up from here, so the search has to look beyond the direct base.
struct Derived : IntBox {};
struct Unrelated {};

TEST(TryGetClosedGenericAncestorType, FindsTheSpecialisationUpTheBaseChain) {
    // The old text shows that the output is overwritten on success and, further down, cleared on
    // failure.
    std::string found = "stale";
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((TryGetClosedGenericAncestorType<Box, Derived>(found)));
    EXPECT_EQ(found, "Box<int>");
    EXPECT_FALSE((TryGetClosedGenericAncestorType<Box, Unrelated>(found)));
    EXPECT_EQ(found, "");
}

}  // namespace
