// The renderer on a small known scene: pixels that hold on any driver, instancing, screenshots.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include "RenderFixture.hpp"
#include "engine/render/RenderTarget.hpp"

using namespace Vorland::Engine;
using RenderTesting::Near;

namespace {

// Small scenes are built through the fixture, drawn offscreen and judged by single pixels or by
// the counts of the last frame. The usual path is to set cameraOverride, spawn objects, call
// RenderToImage, then read the image or lastFrameStats. Spawned objects stay in the scene between
// renders, so a test that tries several cases destroys each object before the next. Lighting
// shades the colours, so lit surfaces are compared by channel differences or loose thresholds, and
// only background colours by near equality. The last two tests cover the PNG path: its size, its
// header and its failures.
struct RendererTest : RenderTesting::RenderFixture {};

TEST_F(RendererTest, KnownSceneShowsSkyGroundBoxAndLabel) {
    const CameraView cam = LookAtOrigin();
    renderer->cameraOverride = cam;
    // The plane mesh is 10 units wide, so scale 4 makes it 40 by 40, enough to lie under the
    // sampled ground point.
    Spawn("plane", {0, 0, 0}, {0.1f, 0.8f, 0.1f}, {4, 1, 4});
    Spawn("box", {0, 0.5f, 0}, Color::red());
    renderer->overlay.labels.push_back({"Hello", {100, 1500}, {980, 1800}, 200, Color::black()});

    const int w = 270, h = 480;
    FrameImage img = renderer->RenderToImage(w, h);
    ASSERT_EQ(img.width, w);
    ASSERT_EQ(img.height, h);

    // Image rows count upwards from the bottom, so h - 2 is just below the top edge.
    EXPECT_TRUE(Near(img.At(w / 2, h - 2), cam.clearColor)) << "the sky fills the top";
    EXPECT_TRUE(Near(img.At(2, h - 2), cam.clearColor));

    // This point lies on the ground 4 units ahead of the camera and clear of the box. A positive z
    // means it is in front of the camera; otherwise x and y would name no usable pixel.
    const Vector3 ground = cam.WorldToScreenPoint({0, 0, -6}, w, h);
    ASSERT_GT(ground.z, 0);
    Color g = img.At(static_cast<int>(ground.x), static_cast<int>(ground.y));
    EXPECT_GT(g.g, g.r + 0.2f) << "the ground under the camera is green";
    EXPECT_GT(g.g, g.b + 0.2f);

    const Vector3 box = cam.WorldToScreenPoint({0, 0.5f, 0}, w, h);
    Color b = img.At(static_cast<int>(box.x), static_cast<int>(box.y));
    EXPECT_GT(b.r, b.g + 0.3f) << "the red box is drawn where it projects";
    EXPECT_GT(b.r, b.b + 0.3f);

    // The label's rectangle is in logical pixels (1080 x 1920): a quarter on this image.
    int dark = 0, outsideDark = 0;
    // On the image this is columns 25 to 244 and rows 375 to 449. The sky behind has red 0.2 and
    // blue 0.8, so it does not count as dark.
    for (int y = 1500 / 4; y < 1800 / 4; ++y)
        for (int x = 100 / 4; x < 980 / 4; ++x)
            if (img.At(x, y).r < 0.1f && img.At(x, y).b < 0.1f) ++dark;
    // Row 462 lies between the label's top at 450 and the image's top at 480, where only stray
    // glyphs could bring red below 0.1.
    for (int x = 0; x < w; ++x)
        if (img.At(x, 1850 / 4).r < 0.1f) ++outsideDark;
    EXPECT_GT(dark, 100) << "the label's glyphs are drawn inside its rectangle";
    EXPECT_EQ(outsideDark, 0) << "and not above it";
}

TEST_F(RendererTest, BackFacesAreCulledAndFrontFacesKept) {
    // Seen from inside, a box shows only back faces: culling must drop all of them, while the
    // same box seen from outside is drawn. A wrong winding would flip both results.
    CameraView cam;
    cam.clearColor = Color::black();
    cam.position = {0, 0, 0};
    cam.rotation = Quaternion::identity();
    renderer->cameraOverride = cam;
    // Scaled by 4 the box spans -2 to 2 on each axis, so the camera at the origin sits inside it.
    // At z -6 the same camera is 4 units in front of the near face.
    Spawn("box", {0, 0, 0}, Color::white(), {4, 4, 4});
    FrameImage inside = renderer->RenderToImage(32, 32);
    EXPECT_TRUE(Near(inside.At(16, 16), Color::black()));

    cam.position = {0, 0, -6};
    renderer->cameraOverride = cam;
    FrameImage outside = renderer->RenderToImage(32, 32);
    EXPECT_GT(outside.At(16, 16).r, 0.3f);
}

TEST_F(RendererTest, DrawCallsDoNotGrowWithTheNumberOfObjects) {
    renderer->cameraOverride = LookAtOrigin();
    Spawn("plane", {0, 0, 0}, Color::green(), {4, 1, 4});
    // The same field, sparse and dense, so both hold near and far (fine and coarse) objects.
    auto spawnFood = [&](int perSide) {
        // perSide must be at least 2, as the spacing divides by perSide - 1. With 4, x takes -4,
        // -1.33, 1.33 and 4.
        for (int i = 0; i < perSide * perSide; ++i) {
            const float x = -4.0f + 8.0f * static_cast<float>(i % perSide) / static_cast<float>(perSide - 1);
            const float z = -6.0f + 16.0f * static_cast<float>(i / perSide) / static_cast<float>(perSide - 1);
            Spawn(i % 2 ? "sphere" : "box", {x, 0.3f, z}, Color::red(), {0.4f, 0.4f, 0.4f})->castShadow = true;
        }
    };
    spawnFood(4);
    renderer->RenderToImage(64, 64);
    const RenderStats few = renderer->lastFrameStats();
    // These 400 join the 16 already there, so the dense frame holds 416 food objects and the
    // plane.
    spawnFood(20);
    renderer->RenderToImage(64, 64);
    const RenderStats many = renderer->lastFrameStats();
    EXPECT_EQ(many.drawCalls, few.drawCalls);
    // Only the sum is fixed, so the test does not depend on how many objects fall outside the
    // view.
    EXPECT_EQ(many.meshInstances + many.culled, 1 + 16 + 400);
    // Only the food is given castShadow here, so the plane is the one object without a shadow.
    EXPECT_EQ(many.shadows, 416);
}

TEST_F(RendererTest, TranslucentColoursBlendWithWhatIsBehind) {
    CameraView cam;
    cam.position = {0, 0, -5};
    cam.rotation = Quaternion::identity();
    cam.clearColor = Color::black();
    renderer->cameraOverride = cam;
    // This box is farther from the camera than the translucent one. If the nearer box were drawn
    // first and wrote depth, the blue would be rejected behind it and the second check would fail.
    Spawn("box", {0, 0, 3}, Color::blue(), {4, 4, 1});
    Spawn("box", {0, 0, 0}, Color(1, 0, 0, 0.5f));
    const Color c = renderer->RenderToImage(32, 32).At(16, 16);
    EXPECT_GT(c.r, 0.2f) << "the translucent box in front";
    EXPECT_GT(c.b, 0.2f) << "the opaque one behind it shows through";
}

TEST_F(RendererTest, AMovedObjectIsDrawnWhereItIsNow) {
    CameraView cam;
    cam.position = {0, 0, -5};
    cam.rotation = Quaternion::identity();
    cam.clearColor = Color::black();
    renderer->cameraOverride = cam;
    MeshRenderer* box = Spawn("box", {-1.5f, 0, 0}, Color::red());
    Spawn("box", {0, 2, 0}, Color::red());  // a still one of the same kind in the same batch
    // The first pass draws the box where it was spawned, the second moves it and the third moves
    // it back, so a position kept from an earlier frame shows up in either direction.
    for (const float x : {-1.5f, 1.5f, -1.5f}) {
        box->sceneObject().transform().setPosition({x, 0, 0});
        const FrameImage img = renderer->RenderToImage(64, 64);
        // Columns 16 and 48 mirror each other about the centre of the 64 pixel image, as x -1.5
        // and 1.5 do about the camera's axis. The still box spans y 1.5 to 2.5, clear of the
        // middle row.
        const int at = x < 0 ? 16 : 48, away = x < 0 ? 48 : 16;
        EXPECT_GT(img.At(at, 32).r, 0.3f) << "the box is not drawn at x " << x;
        EXPECT_TRUE(RenderTesting::Near(img.At(away, 32), Color::black())) << "the box is still drawn where it was before x " << x;
    }
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreLeftOut) {
    CameraView cam;
    cam.position = {0, 0, 0};
    cam.rotation = Quaternion::identity();
    renderer->cameraOverride = cam;
    struct Case { const char* what; Vector3 at; bool drawn; };
    const Case cases[] = {
        {"ahead", {0, 0, 10}, true},         {"behind", {0, 0, -10}, false},  {"far left", {-50, 0, 10}, false},
        {"far above", {0, 50, 10}, false},   {"beyond the far plane", {0, 0, 2000}, false},
        {"straddling the left edge", {-3.8f, 0, 10}, true},  // the view's half width at 10 is 3.25 here
    };
    for (const Case& c : cases) {
        MeshRenderer* r = Spawn("sphere", c.at, Color::red());
        // The portrait shape matters: the width of the view, and with it the sideways cases,
        // follows from the image's aspect.
        renderer->RenderToImage(90, 160);
        EXPECT_EQ(renderer->lastFrameStats().meshInstances, c.drawn ? 1 : 0) << c.what;
        EXPECT_EQ(renderer->lastFrameStats().culled, c.drawn ? 0 : 1) << c.what;
        // Each case expects exactly one object in the scene, so this one has to be gone before the
        // next render counts again.
        Object::DestroyImmediate(&r->sceneObject());
    }
}

TEST_F(RendererTest, BlobShadowDarkensTheGroundUnderAnObject) {
    CameraView cam;
    cam.position = {0, 10, 0};
    cam.rotation = Quaternion::Euler(90, 0, 0);  // straight down
    renderer->cameraOverride = cam;
    Spawn("plane", {0, 0, 0}, Color::white());
    // Seen from straight above, perspective shifts the raised ball outwards off the ground point
    // right under it.
    MeshRenderer* ball = Spawn("sphere", {4, 2, 0}, Color::red(), {1, 1, 1});
    // From height 10, the ball at height 2 appears over ground x 4 * 10 / 8 = 5, with its near
    // edge at about 4.4. The ground at x 4 therefore stays in sight, and the same pixel can be
    // compared with and without the shadow.
    const Vector3 under = cam.WorldToScreenPoint({4, 0, 0}, 64, 64);
    const Color lit = renderer->RenderToImage(64, 64).At(static_cast<int>(under.x), static_cast<int>(under.y));
    ball->castShadow = true;
    const Color shaded = renderer->RenderToImage(64, 64).At(static_cast<int>(under.x), static_cast<int>(under.y));
    EXPECT_LT(shaded.r, lit.r - 0.05f);
}

TEST_F(RendererTest, OnlyRoundFootprintsCastABlobSoWallsLeaveTheFloorItsColour) {
    CameraView cam;
    cam.position = {0, 10, 0};
    cam.rotation = Quaternion::Euler(90, 0, 0);  // straight down
    renderer->cameraOverride = cam;
    Spawn("plane", {0, 0, 0}, Color::white());
    // The bare floor at the centre is the reference for both cases, taken before any box stands
    // there.
    const Color bare = renderer->RenderToImage(64, 64).At(32, 32);
    struct Case { const char* what; Vector3 scale; bool darkens; } cases[] = {
        {"a long wall", {1, 1.2f, 14}, false}, {"a crate of the same width", {1.6f, 1.2f, 1.6f}, true}};
    for (const Case& c : cases) {
        // All but invisible, so the ground under it shows.
        MeshRenderer* r = Spawn("box", {0, 0.6f, 0}, Color(1, 0, 0, 0.02f), c.scale);
        r->castShadow = true;
        const Color seen = renderer->RenderToImage(64, 64).At(32, 32);
        // Blending at alpha 0.02 can lower red by at most 0.02, less than the 0.05 margin, so only
        // a blob can make this true. Comparing the two booleans checks both the dark and the
        // unchanged case.
        EXPECT_EQ(seen.r < bare.r - 0.05f, c.darkens) << c.what;
        Object::DestroyImmediate(&r->sceneObject());
    }
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheRequestedSize) {
    Spawn("box", {0, 0, 0}, Color::red());
    // The process id keeps test runs at the same time from writing over each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("vorland-shot-" + std::to_string(::getpid()) + ".png");
    struct Case { int width, height, expectedWidth, expectedHeight; };
    const Case cases[] = {{90, 160, 90, 160}, {0, 0, 540, 960}};  // 0: half the logical screen, headless
    for (const Case& c : cases) {
        renderer->RenderToPng(path, c.width, c.height);
        std::ifstream in(path, std::ios::binary);
        // A PNG starts with an 8 byte signature, then the IHDR chunk's length and type, so the
        // width is at byte 16 and the height at byte 20.
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_TRUE(in);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(header + 1), 3), "PNG");
        // PNG stores numbers with the high byte first: a height of 960 is 0, 0, 3, 192, which
        // gives 3 * 256 + 192.
        auto be32 = [&](int at) { return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]; };
        EXPECT_EQ(be32(16), c.expectedWidth);
        EXPECT_EQ(be32(20), c.expectedHeight);
        // No temporary file may stay beside the finished picture.
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    }
    std::filesystem::remove(path);
}

TEST_F(RendererTest, ScreenshotFailuresNameThePathAndKeepTheOldFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("vorland-shots-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto missing = dir / "no-such-folder" / "shot.png";
    try {
        renderer->RenderToPng(missing, 8, 8);
        FAIL() << "writing into a missing folder must fail";
    } catch (const RenderException& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
    }
    // An impossible size fails before anything is written: the file there stays as it was.
    const auto existing = dir / "keep.png";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // renderer is called.
    std::ofstream(existing) << "old";
    EXPECT_THROW(renderer->RenderToPng(existing, -1, 8), RenderException);
    EXPECT_THROW(renderer->RenderToPng(existing, 100000, 8), RenderException);
    std::ifstream in(existing);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "old");
    std::filesystem::remove_all(dir);
}

}  // namespace
