// Drawing of the animation components: the scene's camera, the character's blend shapes, particles.
#include <gtest/gtest.h>
#include "RenderFixture.hpp"
#include "engine/animation/BlendShapeMesh.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/animation/ParticleEffect.hpp"

using namespace Vorland::Engine;
using RenderTesting::Near;

namespace {

// Small scenes are rendered to images and judged by sampled pixels, or by counting the pixels that
// a predicate accepts. The view comes either from a camera component placed in the scene or, for
// particles, from the renderer's camera override. Counts are compared between renders of one
// scene, so no exact outline has to be known.
struct AnimationRenderTest : RenderTesting::RenderFixture {
    // The viewing direction is lookAt - pos, so the two points must differ.
    Camera* AddCamera(Vector3 pos, Vector3 lookAt, Color sky) {
        SceneObject* o = SceneObject::Create("Main Camera");
        o->transform().SetPositionAndRotation(pos, Quaternion::LookRotation(lookAt - pos));
        auto* cam = o->AddComponent<Camera>();
        cam->clearColor = sky;
        return cam;
    }
    template <class Pred>
    static int Count(const FrameImage& img, Pred pred) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += pred(img.At(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(AnimationRenderTest, TheScenesCameraGivesTheViewAndTheSky) {
    const Color sky{1, 0, 1, 1};
    AddCamera({0, 6, -10}, {0, 0, 0}, sky);
    Spawn("box", {0, 0, 0}, Color::green());
    const CameraView view = renderer->ActiveCamera();
    EXPECT_TRUE(Vector3::Approx(view.position, {0, 6, -10}));
    FrameImage img = renderer->RenderToImage(90, 160);
    // Two rows from the image's edge, far from the box at the centre, only the clear colour can
    // show.
    EXPECT_TRUE(Near(img.At(45, 158), sky));
    // Projected with the image's own 90x160 size, the result can index its pixels; the looked-at
    // origin lands near (45, 80).
    const Vector3 box = view.WorldToScreenPoint({0, 0, 0}, 90, 160);
    const Color c = img.At(static_cast<int>(box.x), static_cast<int>(box.y));
    // Shading may change the green's strength, so only its lead over red counts. The magenta sky
    // would fail: 0 is not above 1.3.
    EXPECT_GT(c.g, c.r + 0.3f);
}

TEST_F(AnimationRenderTest, BodyFatAndOpenMouthAreVisible) {
    const Color sky = Color::white();
    AddCamera({0, 1.3f, 3.5f}, {0, 1.1f, 0}, sky);  // in front of the character, which faces +Z
    SceneObject* player = SceneObject::Create("Player");
    auto* body = player->AddComponent<BlendShapeMesh>();
    body->color = {0.3f, 0.6f, 1.0f, 1};
    auto notSky = [&](Color c) { return !Near(c, sky, 0.1f); };
    // The mouth's dark red, not the body's blue nor the near-black eyes.
    auto mouth = [](Color c) { return c.r > 0.2f && c.g < 0.15f && c.b < 0.2f; };

    const FrameImage rest = renderer->RenderToImage(120, 160);
    body->SetBlendShapeWeight(1, 100);
    const FrameImage fat = renderer->RenderToImage(120, 160);
    // Multiplying before dividing keeps the integer ratio: 1000 pixels at rest require more than
    // 1200, whereas 6 / 5 alone would be 1.
    EXPECT_GT(Count(fat, notSky), Count(rest, notSky) * 6 / 5) << "a fat body covers more of the screen";

    // Shape 1 goes back to 0 so that the next image differs from the rest pose by shape 0 alone.
    body->SetBlendShapeWeight(1, 0);
    body->SetBlendShapeWeight(0, 100);
    const FrameImage open = renderer->RenderToImage(120, 160);
    // The added 10 keeps the check strict when no mouth pixel shows at rest: at least 11 are then
    // needed.
    EXPECT_GT(Count(open, mouth), Count(rest, mouth) * 2 + 10) << "an open mouth shows as a dark hole";
    EXPECT_EQ(renderer->lastFrameStats().blendShapeMeshes, 1);
}

TEST_F(AnimationRenderTest, ParticlesAreDrawnWhereTheyAre) {
    CameraView cam;
    cam.position = {0, 0, -5};
    cam.rotation = Quaternion::identity();
    cam.clearColor = Color::black();
    // No camera object is created here; the view comes from this override.
    renderer->cameraOverride = cam;
    SceneObject* o = SceneObject::Create("Sparkles");
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->burst = 20;
    // With no emission and no speed, only the burst exists and it stays where it was born. Equal
    // start and end values make size and colour independent of age.
    fx->emissionRate = 0;
    fx->startSpeed = 0;
    fx->startSize = fx->endSize = 1.0f;
    fx->startColor = fx->endColor = Color(1, 1, 0, 1);
    fx->Play();
    // With no particles, the final count comparison would hold as 0 == 0.
    ASSERT_FALSE(fx->particles().empty());
    const FrameImage img = renderer->RenderToImage(64, 64);
    const Color c = img.At(32, 32);
    EXPECT_GT(c.r, 0.8f);
    EXPECT_GT(c.g, 0.8f);
    EXPECT_LT(c.b, 0.2f);
    EXPECT_TRUE(Near(img.At(2, 2), Color::black()));
    EXPECT_EQ(renderer->lastFrameStats().particles, static_cast<int>(fx->particles().size()));
}

}  // namespace
