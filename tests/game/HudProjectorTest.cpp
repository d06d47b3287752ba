// The display's projector, kept from frame to frame, answers as one made fresh for the frame.
#include <gtest/gtest.h>
#include <cstring>
#include "engine/animation/Camera.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/hud/HudWidgets.hpp"

using namespace Vorland::Engine;
using Vorland::Game::HudWidgets::Projector;
using EngineCamera = Vorland::Engine::Camera;

namespace {
// Compares representation, not value: 0 and -0 differ here, and a NaN equals an identical NaN,
// both unlike the operator. It depends on Vector2 having no padding bytes.
bool SameBits(Vector2 a, Vector2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The ASSERT leaves only this helper, so after a mismatch in validity the rest of the comparison
// is skipped but the calling test goes on with its next change.
void ExpectSame(const Projector& kept, const Projector& fresh, const char* what) {
    ASSERT_EQ(kept.valid(), fresh.valid()) << what;
    EXPECT_EQ(kept.scale(), fresh.scale()) << what;
    EXPECT_TRUE(SameBits(kept.size(), fresh.size())) << what;
    const Rect a = kept.safe(), b = fresh.safe();
    EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) << what;
    // Points on both sides, near and far, so that an error in any one axis or in the depth shows
    // in at least one of them.
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{3, 1, 8}, Vector3{-6, 0, -2}, Vector3{2, 5, 40}}) {
        const auto x = kept.Project(p), y = fresh.Project(p);
        EXPECT_TRUE(SameBits(x.at, y.at)) << what << ": " << x.at.x << "," << x.at.y << " vs " << y.at.x << "," << y.at.y;
        EXPECT_EQ(x.inFront, y.inFront) << what;
    }
}
}  // namespace

// Each change of what the projection is computed from (the camera's pose or its parent's, the lens,
// the screen, the safe area, the canvas's scaling, the camera itself) shows at the next refresh; a
// move without a turn (the view's translation alone made again) gives the same bits as a fresh view.
TEST(HudProjector, AKeptProjectorFollowsEveryChangeOfCameraScreenAndCanvas) {
    HeadlessHost host;
    SceneObject* canvasObject = SceneObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::ScreenSpace;
    // Built while no camera exists, so it starts out invalid and has to become valid through
    // Refresh alone.
    Projector kept(*canvas);
    ExpectSame(kept, Projector(*canvas), "no camera");
    EXPECT_FALSE(kept.valid());

    SceneObject* rig = SceneObject::Create("Rig");
    SceneObject* camObject = SceneObject::Create("Camera");
    // The camera hangs under a rig so that its world pose can change while its own local values
    // stay the same.
    camObject->transform().SetParent(&rig->transform(), false);
    camObject->transform().setLocalPosition({0, 8, -10});
    camObject->transform().setLocalRotation(Quaternion::Euler(35, 0, 0));
    auto* cam = camObject->AddComponent<EngineCamera>();
    camObject->setTag("MainCamera");

    struct Change {
        const char* what;
        // A plain function pointer, which only lambdas without captures convert to; whatever a
        // change touches therefore has to come in as a parameter.
        void (*apply)(HeadlessHost&, Canvas&, SceneObject& rig, EngineCamera& cam);
    };
    // The changes add up: each one works on the state the previous ones left, so their order is
    // part of the test. The move after the zero-length rotation, for example, is made with that
    // rotation still in place. The first entry does nothing because the camera was added after the
    // kept projector was built.
    const Change changes[] = {
        {"a camera appears", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera&) {}},
        {"the camera moves", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.transform().setLocalPosition({1, 9, -11}); }},
        {"the camera turns", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.transform().setLocalRotation(Quaternion::Euler(50, 10, 0)); }},
        {"its parent moves", [](HeadlessHost&, Canvas&, SceneObject& r, EngineCamera&) { r.transform().setLocalPosition({4, 0, 2}); }},
        {"the field of view", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.fieldOfView = 40; }},
        {"the clip planes", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.nearClipPlane = 1; c.farClipPlane = 30; }},
        {"the screen's size", [](HeadlessHost& h, Canvas&, SceneObject&, EngineCamera&) { h.runtime().screenWidth = 1080; h.runtime().screenHeight = 2340; }},
        {"the safe area", [](HeadlessHost& h, Canvas&, SceneObject&, EngineCamera&) { h.runtime().safeInsetTop = 120; h.runtime().safeInsetLeft = 30; }},
        {"the canvas's reference", [](HeadlessHost&, Canvas& cv, SceneObject&, EngineCamera&) { cv.referenceResolution = {720, 1280}; }},
        {"the canvas's match mode", [](HeadlessHost&, Canvas& cv, SceneObject&, EngineCamera&) { cv.screenMatchMode = CanvasScreenMatch::Expand; }},
        {"a rotation of length zero", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.transform().setLocalRotation({0, 0, 0, 0}); }},
        {"a move after it", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.transform().setLocalPosition({2, 7, -9}); }},
        {"a turn back and a move", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) {
             // Turn and move fall between the same two refreshes, so the projector has to notice
             // both at once.
             c.transform().setLocalRotation(Quaternion::Euler(35, 0, 0));
             c.transform().setLocalPosition({0, 8, -10});
         }},
        {"a move only", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera& c) { c.transform().setLocalPosition({0.5f, 8, -12}); }},
        {"nothing at all", [](HeadlessHost&, Canvas&, SceneObject&, EngineCamera&) {}},
    };
    for (const Change& c : changes) {
        c.apply(host, *canvas, *rig, *cam);
        // Exactly one refresh per change, then a comparison with a projector built from the same
        // canvas at that moment. The last entry changes nothing and shows that a refresh without
        // cause alters nothing.
        kept.Refresh(*canvas);
        ExpectSame(kept, Projector(*canvas), c.what);
        EXPECT_TRUE(kept.valid()) << c.what;
    }

    // Another camera with the same pose and lens as the first: the same answers; none: invalid.
    Object::DestroyImmediate(camObject);
    kept.Refresh(*canvas);
    ExpectSame(kept, Projector(*canvas), "the camera gone");
    EXPECT_FALSE(kept.valid());
    SceneObject* other = SceneObject::Create("Other");
    other->transform().setLocalPosition({-3, 12, -4});
    // No tag is set on this one, unlike the first camera, and the projector is still expected to
    // become valid with it.
    other->AddComponent<EngineCamera>();
    kept.Refresh(*canvas);
    ExpectSame(kept, Projector(*canvas), "another camera");
    EXPECT_TRUE(kept.valid());
}
