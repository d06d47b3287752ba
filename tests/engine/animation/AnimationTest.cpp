// Animator parameters, blend-shape weights, cameras, the follow rig and particles.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "engine/animation/Animator.hpp"
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/FollowCameraRig.hpp"
#include "engine/animation/ParticleEffect.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/CameraView.hpp"
#include "engine/tween/AnimationCurve.hpp"
#include "engine/tween/Ease.hpp"

using namespace Vorland::Engine;

namespace {
// Checks the animation components by setting their public fields, stepping a headless host by hand
// where time matters, and reading the state back. Each test gets its own host whose frame lasts
// 0.125 s, so times and frame counts convert exactly: 8 frames make a second. The follow rig and
// particle tests depend on that step, while the others need no frame at all. The last test fills
// components and values straight from JSON through the type registry and the field readers.
struct AnimationTest : ::testing::Test {
    HeadlessHost host{HeadlessOptions{0.125f}};
};

TEST_F(AnimationTest, AnimatorParametersByHashedName) {
    auto* a = SceneObject::Create("a")->AddComponent<Animator>();
    int blend = Animator::StringToHash("Blend");
    EXPECT_EQ(blend, Animator::StringToHash("Blend"));
    EXPECT_NE(blend, Animator::StringToHash("blend"));
    EXPECT_EQ(a->GetFloat(blend), 0.0f) << "a parameter never set reads 0";
    a->SetFloat(blend, 0.75f);
    // The overload taking a name has to reach the value stored under the hash, so both forms
    // address one parameter.
    EXPECT_EQ(a->GetFloat("Blend"), 0.75f);
}

TEST_F(AnimationTest, BlendShapeWeightsAndTheirIndexCheck) {
    auto* m = SceneObject::Create("m")->AddComponent<BlendShapeMesh>();
    m->SetBlendShapeWeight(1, 150.0f);  // beyond the full shape: extrapolates
    EXPECT_EQ(m->GetBlendShapeWeight(1), 150.0f);
    // Weights are percentages and factors are fractions: 150 / 100 gives 1.5, with no clamp at 1.
    EXPECT_FLOAT_EQ(m->GetBlendShapeFactor(1), 1.5f);
    EXPECT_EQ(m->GetBlendShapeWeight(0), 0.0f);
    // Indices 0 and 1 are accepted above, so 2 is the first one past the end; reads are checked
    // just like writes.
    EXPECT_THROW(m->SetBlendShapeWeight(2, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(m->SetBlendShapeWeight(-1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(m->GetBlendShapeWeight(5), ArgumentOutOfRangeException);
}

TEST_F(AnimationTest, MainCameraPrefersTheTaggedOneAndForgetsInactiveOnes) {
    auto* plain = SceneObject::Create("plain");
    Camera* first = plain->AddComponent<Camera>();
    auto* tagged = SceneObject::Create("tagged");
    tagged->setTag("MainCamera");
    Camera* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    // Switching the object off is enough to lose the main role, and the untagged camera then takes
    // over as the fallback.
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    Object::DestroyImmediate(plain);
    EXPECT_EQ(Camera::main(), nullptr);
    // The tagged object is inactive but not destroyed, so this pointer is still valid although
    // main() no longer returns it.
    main->depthTextureMode |= DepthTextureMode::Depth;
    // The flags combine bit by bit and the result is compared as a plain number, so renumbering
    // the enum would fail here.
    EXPECT_EQ(main->depthTextureMode | DepthTextureMode::MotionVectors, static_cast<DepthTextureMode>(5));
}

TEST_F(AnimationTest, FollowRigSnapsAtItsFirstFrameThenFollowsWithDamping) {
    auto* target = SceneObject::Create("target");
    auto* rig = SceneObject::Create("rig")->AddComponent<FollowCameraRig>();
    rig->follow = &target->transform();
    rig->lookAt = &target->transform();
    rig->damping = 0.5f;
    host.StepFrame();
    // The target stands at the origin, so the position is the rig's default offset itself; the
    // damping of 0.5 must not slow this first placement.
    EXPECT_EQ(rig->transform().position(), (Vector3{0, 8, -10}));
    EXPECT_GT(rig->transform().forward().z, 0.5f) << "turned towards the target";
    const Vector3 aimed = rig->transform().forward();
    // The offset goes from (0, 8, -10) to (0, 13, -16), the position the rig has to settle at
    // below.
    rig->SetFollowOffset(rig->FollowOffset() + Vector3{0, 5, -6});
    host.StepFrame();
    Vector3 p = rig->transform().position();
    EXPECT_GT(p.y, 8.0f);
    EXPECT_LT(p.y, 13.0f) << "damped: part of the way";
    // Ten seconds are 80 frames and 20 times the damping value, long enough for the remaining
    // distance to vanish within the tolerance.
    host.StepSeconds(10);
    EXPECT_TRUE(Vector3::Approx(rig->transform().position(), {0, 13, -16}));
    // The new offset looks down more steeply: the rig tilts, with its heading kept, until the
    // target is in the middle of the view again.
    const Vector3 f = rig->transform().forward();
    EXPECT_NEAR(f.x, 0.0f, 1e-5f);
    EXPECT_LT(f.y, aimed.y) << "tilted down";
    const Vector3 toTarget = (Vector3{0, 0, 0} - rig->transform().position()).normalized();
    // Both vectors have length 1, so a dot product of 1 means that the rig looks straight at the
    // target.
    EXPECT_NEAR(Vector3::Dot(f, toTarget), 1.0f, 1e-4f);
    Object::DestroyImmediate(target);
    host.StepFrame();  // a destroyed target leaves the rig where it is
    EXPECT_TRUE(Vector3::Approx(rig->transform().position(), {0, 13, -16}));
}

TEST_F(AnimationTest, FollowRigAimsOnceWithTheTargetAtItsScreenHeightAndNeverTurns) {
    auto* target = SceneObject::Create("target");
    SceneObject* o = SceneObject::Create("rig");
    auto* cam = o->AddComponent<Camera>();
    cam->fieldOfView = 60;
    auto* rig = o->AddComponent<FollowCameraRig>();
    rig->follow = &target->transform();
    rig->lookAt = &target->transform();
    // The aim point is one unit above the target, which is still at the origin, hence the point
    // (0, 1, 0) projected below.
    rig->lookAtOffset = {0, 1, 0};
    rig->screenHeight = 0.45f;
    rig->damping = 0.1f;
    host.StepFrame();
    // The view is a copy of the rig's pose, filled by hand with the camera's field of view, so it
    // has to be refreshed whenever the rig has moved.
    CameraView view;
    view.position = o->transform().position();
    view.rotation = o->transform().rotation();
    view.fieldOfView = 60;
    const Vector3 onScreen = view.WorldToScreenPoint({0, 1, 0}, 1080, 1920);
    EXPECT_NEAR(onScreen.x, 540, 1);
    // On a screen 1920 high the aim point belongs at 0.45 * 1920 = 864, give or take 9.6 pixels.
    EXPECT_NEAR(onScreen.y / 1920, 0.45f, 0.005f);
    const Quaternion aimed = o->transform().rotation();
    // The target runs about the field; the rig follows it and keeps its direction.
    for (int i = 0; i < 120; ++i) {
        target->transform().setPosition({8 * std::sin(i * 0.1f), 0, 5 * std::cos(i * 0.07f)});
        host.StepFrame();
        // The comparison is exact, because even a tiny turn per frame would add up to visible
        // drift; ASSERT stops at the first frame that turns.
        ASSERT_EQ(o->transform().rotation(), aimed) << "frame " << i;
    }
    host.StepSeconds(2);
    EXPECT_LT(Vector3::Distance(o->transform().position(), target->transform().position() + rig->followOffset), 0.01f);
    // A size step backs the rig off: once settled, the target sits at its screen height again.
    rig->SetFollowOffset(rig->FollowOffset() + Vector3{0, 20, -24});
    host.StepSeconds(3);
    view.position = o->transform().position();
    view.rotation = o->transform().rotation();
    // The target stopped away from the origin after its run, so the aim point is now taken from
    // its current position.
    const Vector3 after = view.WorldToScreenPoint(target->transform().position() + Vector3{0, 1, 0}, 1080, 1920);
    EXPECT_NEAR(after.x, 540, 1);
    EXPECT_NEAR(after.y / 1920, 0.45f, 0.005f);
    EXPECT_NEAR(o->transform().forward().x, (aimed * Vector3::forward()).x, 1e-4f) << "the heading stays";
}

TEST_F(AnimationTest, ParticlesEmitAtTheirRateLiveTheirLifetimeAndStop) {
    auto* fx = SceneObject::Create("fx")->AddComponent<ParticleEffect>();
    fx->emissionRate = 16;
    fx->burst = 3;
    fx->lifetime = 0.5f;
    fx->gravity = 10;
    fx->Play();
    // The burst appears inside Play itself, before any frame has run.
    EXPECT_EQ(fx->particles().size(), 3u);
    host.StepFrame();
    // One frame emits 16 * 0.125 = 2 particles, which join the 3 of the burst.
    EXPECT_EQ(fx->particles().size(), 5u);
    EXPECT_LT(fx->particles().front().velocity.y, 2.0f) << "gravity pulls the first ones down";
    // Stopping ends the emission only: particles already in the air live on, so the effect is
    // alive without playing.
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->IsAlive());
    // Four frames are 0.5 s, exactly one lifetime, so even the particles emitted in the last frame
    // before the stop are gone.
    host.StepFrames(4);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->IsAlive());
}

TEST_F(AnimationTest, DesignerFieldsReadFromData) {
    LoadContext ctx(nullptr, "test.json");
    FollowCameraRig rig;
    // The result of Find is dereferenced at once, so the type has to be registered under exactly
    // this name.
    FieldReading::Fields(*TypeRegistry::Instance().Find("FollowCameraRig"), &rig, nlohmann::json::parse(R"({"followOffset": [1, 2, 3], "damping": 0})"), ctx);
    EXPECT_EQ(rig.followOffset, (Vector3{1, 2, 3}));
    Camera cam;
    FieldReading::Fields(*TypeRegistry::Instance().Find("Camera"), &cam, nlohmann::json::parse(R"({"depthTextureMode": "DepthNormals"})"), ctx);
    EXPECT_EQ(cam.depthTextureMode, DepthTextureMode::DepthNormals);
    AnimationCurve curve;
    // The keys are given out of order, time 1 before time 0, and the reader has to leave them
    // sorted by time.
    FieldReader<AnimationCurve>::Read(curve, nlohmann::json::parse(R"({"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0}]})"), ctx);
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys()[0].time, 0);
    // Starts from a value other than the expected one, so a reader that writes nothing is caught.
    Ease e = Ease::Linear;
    FieldReader<Ease>::Read(e, nlohmann::json("InOutBack"), ctx);
    EXPECT_EQ(e, Ease::InOutBack);
}

}  // namespace
