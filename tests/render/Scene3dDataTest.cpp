// The 3D scene's data components from designer data, and the light they give the renderer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include "RenderFixture.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/scene3d/DirectionalLight.hpp"
#include "engine/scenes/SceneManager.hpp"

using namespace Vorland::Engine;

namespace {

// Turns JSON text into scene objects and checks the component fields they end up with, then
// renders a box to check that turning a directional light moves the brightness from one face to
// another. Copy parses the text into a template labelled Templates/Test.json and instantiates it
// through the host's SceneManager; a load error has to quote that label. The data tests need just
// a headless host, while the light test draws and so uses the render fixture.
SceneObject* Copy(HeadlessHost& host, const char* json) {
    ObjectTemplate t(nlohmann::json::parse(json), "Templates/Test.json");
    return host.runtime().Service<SceneManager>().Instantiate(t, Vector3{}, Quaternion{});
}

TEST(Scene3dDataTest, MeshRendererAndLightFieldsAreRead) {
    HeadlessHost host;
    SceneObject* o = Copy(host, R"({"name": "Food", "components": [
        {"type": "MeshRenderer", "mesh": "sphere", "color": "#FF8000", "castShadow": true},
        {"type": "DirectionalLight", "intensity": 0.5, "color": [1, 0, 0], "ambientSky": [0, 0, 1], "ambientGround": [0, 1, 0]}]})");
    auto* r = o->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, "sphere");
    // Hex 80 is 128, and 128 / 255 is about 0.50196. The tolerance is tight enough to reject a
    // division by 256, which would give 0.5.
    EXPECT_NEAR(r->color.g, 128 / 255.0f, 1e-4f);
    EXPECT_TRUE(r->castShadow);
    auto* l = o->GetComponent<DirectionalLight>();
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->intensity, 0.5f);
    EXPECT_EQ(l->ambientGround, Color(0, 1, 0));
}

TEST(Scene3dDataTest, AnUnknownMeshKindIsRefusedAtLoadWithItsPlace) {
    HeadlessHost host;
    try {
        Copy(host, R"({"name": "Odd", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]})");
        FAIL() << "an unknown mesh kind must not load";
    } catch (const DataException& e) {
        const std::string what = e.what();
        // The message must carry the template's label, the JSON path of the bad field and the
        // refused value, so a designer can find the entry from the text alone.
        EXPECT_NE(what.find("Templates/Test.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/components/0/mesh"), std::string::npos) << what;
        EXPECT_NE(what.find("teapot"), std::string::npos) << what;
    }
}

struct LightTest : RenderTesting::RenderFixture {};

TEST_F(LightTest, TheSceneLightShadesFacesTowardsIt) {
    CameraView cam;
    cam.position = {0, 4, -4};
    cam.rotation = Quaternion::LookRotation(Vector3{0, 0, 0} - cam.position);
    renderer->cameraOverride = cam;
    Spawn("box", {0, 0, 0}, Color::white(), {2, 2, 2});
    SceneObject* sun = SceneObject::Create("Sun");
    sun->AddComponent<DirectionalLight>();
    // Scaled by 2, the box has its top at y = 1 and its front at z = -1. The 0.3 offsets keep both
    // samples away from the edge the two faces share, and the camera, above and in front, sees
    // both.
    const Vector3 top = cam.WorldToScreenPoint({0, 1, 0.3f}, 64, 64), front = cam.WorldToScreenPoint({0, 0.3f, -1}, 64, 64);
    auto brightness = [&](const FrameImage& img, Vector3 p) { return img.At(static_cast<int>(p.x), static_cast<int>(p.y)).r; };

    sun->transform().setRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    FrameImage down = renderer->RenderToImage(64, 64);
    sun->transform().setRotation(Quaternion::Euler(0, 0, 0));  // shining along +Z, onto the front face
    FrameImage ahead = renderer->RenderToImage(64, 64);
    // Both samples come from the same image, so the test compares faces under one light and does
    // not depend on absolute brightness.
    EXPECT_GT(brightness(down, top), brightness(down, front) + 0.1f);
    EXPECT_GT(brightness(ahead, front), brightness(ahead, top) + 0.1f);
}

}  // namespace
