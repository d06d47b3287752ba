// The camera's back-off, the indicator arrow, the depth-texture switch and the prompts' growth.
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/event_bus/EventBusConfigModule.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "game/camera/GameCamera.hpp"
#include "game/zones/SellArea.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace EB = Vorland::Tessel::Common::EventBus;

namespace {
// Every test gets a fresh host and a bootstrapped registry. The registry holds a pointer to
// config, so config is declared first: it is constructed before the registry and destroyed after
// it.
struct Prompts : ::testing::Test {
    HeadlessHost host;
    // The bus needs its settings module registered.
    EB::EventBusConfigModule config{EB::EventBusConfigModule::Settings{.logEmit = false}};
    Vorland::Tessel::Common::ModuleManagement::ModuleRegistry registry;
    void SetUp() override {
        registry.modules = {&config};
        registry.Bootstrap();
    }
};

TEST_F(Prompts, SizeUpgradesMoveTheCameraBackAndGrowThePrompts) {
    SceneObject* cam = SceneObject::Create("Camera");
    auto* rig = cam->AddComponent<FollowCameraRig>();
    rig->SetFollowOffset({0, 8, -10});
    // The camera component acts on the rig through this reference, so the offset is read from the
    // rig below.
    cam->AddComponent<Vorland::Game::Camera>()->vcam = Ref<FollowCameraRig>(rig);
    SceneObject* prompt = SceneObject::Create("SellCanvas");
    SceneObject* panel = SceneObject::Create("Panel");
    panel->transform().SetParent(&prompt->transform());
    auto* sell = prompt->AddComponent<SellCanvas>();
    sell->sellPanel = Ref<SceneObject>(panel);
    sell->target = Ref<Transform>(&cam->transform());
    sell->growthRate = 0.1f;
    // Each event moves the offset by (0, 5, -6), from (0, 8, -10) to (0, 13, -16) and then (0, 18,
    // -22). The values 10 and 20 lead to the same step.
    EB::EventBus<ChangedSizeEvent>::Emit(nullptr, ChangedSizeEvent(10));
    EXPECT_EQ(rig->FollowOffset(), Vector3(0, 13, -16));
    EB::EventBus<ChangedSizeEvent>::Emit(nullptr, ChangedSizeEvent(20));
    // Each of the two events adds one growthRate to the scale: 1 + 0.1 + 0.1 = 1.2. Approx absorbs
    // the float rounding.
    EXPECT_TRUE(Vector3::Approx(panel->transform().localScale(), {1.2f, 1.2f, 1.2f}));
    EXPECT_EQ(rig->FollowOffset(), Vector3(0, 18, -22));
    // The objects go while the fixture's config and registry still exist, so nothing made here
    // outlives the bus settings.
    Object::DestroyImmediate(cam);
    Object::DestroyImmediate(prompt);
}

TEST_F(Prompts, ArrowTurnsAboutItsForwardAxisTowardsTheTargetOnTheGround) {
    SceneObject* arrow = SceneObject::Create("Arrow");
    SceneObject* target = SceneObject::Create("Target");
    arrow->AddComponent<ArrowRotateScript>()->target = Ref<Transform>(&target->transform());
    // The arrow stays at the origin. The last two targets differ only in height and expect the
    // same angle, so y must not influence the turn.
    struct Case { Vector3 at; float degrees; } cases[] = {{{0, 0, 5}, -180}, {{5, 0, 0}, -90}, {{5, 7, 0}, -90}};
    for (const Case& c : cases) {
        target->transform().setPosition(c.at);
        host.StepFrame();
        Quaternion want = Quaternion::AngleAxis(c.degrees, Vector3::forward());
        // The absolute value accepts a quaternion and its negative as the same rotation. A dot
        // product above 0.9999 allows an error of about 1.6 degrees.
        EXPECT_GT(std::fabs(Quaternion::Dot(arrow->transform().localRotation(), want)), 0.9999f) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(Prompts, DepthBufferAddsItsBitAndKeepsItAfterDeactivation) {
    SceneObject* o = SceneObject::Create("Cam");
    o->SetActive(false);
    o->AddComponent<EnableDepthBuffer>();
    o->SetActive(true);
    auto* cam = o->GetComponent<Vorland::Engine::Camera>();
    // The test adds no engine camera itself. The assertion ends the test on null, since the
    // pointer is dereferenced below.
    ASSERT_NE(cam, nullptr) << "the component brings its camera along";
    o->SetActive(false);
    // Another bit is set while the object is inactive, so the next activation has to add Depth to
    // it; plain assignment would lose MotionVectors.
    cam->depthTextureMode = DepthTextureMode::MotionVectors;
    o->SetActive(true);
    EXPECT_EQ(cam->depthTextureMode, DepthTextureMode::MotionVectors | DepthTextureMode::Depth);
    o->SetActive(false);
    EXPECT_EQ(cam->depthTextureMode, DepthTextureMode::MotionVectors | DepthTextureMode::Depth);
}

}  // namespace
