// Drawing of the UI tree: rounded panels, labels, button tints, canvas-group alpha, world canvases.
#include <gtest/gtest.h>
#include "RenderFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

using namespace Vorland::Engine;
using RenderTesting::Near;

namespace {

// Draws UI trees into a quarter size image and checks pixels at logical screen positions. Each
// test adds elements under the canvas made in SetUp, or makes a world canvas, and sets their
// fields. Frame then steps the host once and renders, so changes to the tree have to be made
// before it is called. The black clear colour makes blended results easy to work out, since what a
// translucent element lets through adds nothing.
constexpr int kW = 270, kH = 480;  // a quarter of the logical 1080 x 1920 screen

struct UiRenderTest : RenderTesting::RenderFixture {
    SceneObject* canvasObject = nullptr;
    void SetUp() override {
        RenderFixture::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be checked here,
        // or the rest of the setup would go on without a usable context.
        if (IsSkipped()) return;
        CameraView cam;
        cam.clearColor = Color::black();
        renderer->cameraOverride = cam;
        canvasObject = SceneObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // An element centred at a logical screen point.
    SceneObject* Element(const char* name, Vector2 centre, Vector2 size, SceneObject* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        // Both anchors sit on the parent's lower left corner, so under the canvas the anchored
        // position is measured from the bottom left of the screen and sizeDelta is the full size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o;
    }
    Image* Panel(const char* name, Vector2 centre, Vector2 size, Color c, SceneObject* parent = nullptr) {
        auto* img = Element(name, centre, size, parent)->AddComponent<Image>();
        img->color = c;
        return img;
    }
    FrameImage Frame() {
        host->StepFrame();  // the UI applies tints and layout in the frame
        return renderer->RenderToImage(kW, kH);
    }
    // Takes logical coordinates and divides by the same 4 that relates kW and kH to the logical
    // screen: (300, 1400) reads pixel (75, 350).
    static Color Px(const FrameImage& img, float logicalX, float logicalY) {
        return img.At(static_cast<int>(logicalX / 4), static_cast<int>(logicalY / 4));
    }
};

TEST_F(UiRenderTest, RoundedPanelsFillTheirRectangleButNotTheCorners) {
    Image* rounded = Panel("Rounded", {300, 1400}, {400, 400}, Color::blue());
    rounded->shape = ImageShape::Rounded;
    rounded->cornerRadius = 120;
    Panel("Square", {800, 1400}, {400, 400}, Color::blue());
    Image* circle = Panel("Circle", {540, 600}, {400, 400}, Color::green());
    circle->shape = ImageShape::Circle;

    FrameImage img = Frame();
    EXPECT_TRUE(Near(Px(img, 300, 1400), Color::blue()));
    // The panel starts at (100, 1200) and its corner arc is centred at (220, 1320). This point is
    // 112 away from that centre on both axes, about 158 in all, which is beyond the radius of 120.
    EXPECT_TRUE(Near(Px(img, 108, 1208), Color::black())) << "the rounded corner is cut";
    EXPECT_TRUE(Near(Px(img, 608, 1208), Color::blue())) << "the square corner is not";
    EXPECT_TRUE(Near(Px(img, 540, 600), Color::green()));
    // The circle has radius 200 around (540, 600). This point is 170 away on both axes, about 240
    // in all, yet inside the square from (340, 400) to (740, 800).
    EXPECT_TRUE(Near(Px(img, 370, 430), Color::black())) << "outside the circle, inside its rectangle";
}

TEST_F(UiRenderTest, TextLabelsDrawGlyphsInsideTheirRectangle) {
    SceneObject* label = Element("Coins", {540, 1000}, {800, 200});
    auto* text = label->AddComponent<Text>();
    text->text = "Coins 42";
    text->fontSize = 120;
    text->color = Color::white();
    FrameImage img = Frame();
    int lit = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The label's centre plus and minus half its size: 540 - 400 = 140 to 940 across, and
            // 1000 - 100 = 900 to 1100 up.
            const bool inside = x >= 140 / 4 && x < 940 / 4 && y >= 900 / 4 && y < 1100 / 4;
            if (img.At(x, y).r > 0.5f) ++(inside ? lit : outside);
        }
    EXPECT_GT(lit, 150);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRenderTest, OutlinedTextHasAContrastingRimThatReadsOnItsOwnColour) {
    // White text on a white panel: only the outline can show it.
    struct Case { bool outline; bool rimSeen; } cases[] = {{true, true}, {false, false}};
    Panel("Back", {540, 960}, {1080, 1920}, Color::white());
    SceneObject* label = Element("Label", {540, 1000}, {800, 200});
    auto* text = label->AddComponent<Text>();
    text->text = "SELL";
    text->fontSize = 160;
    text->color = Color::white();
    for (const Case& c : cases) {
        // The same text component is used for both cases, so the outline flag is all that differs
        // between the two frames.
        text->outline = c.outline;
        FrameImage img = Frame();
        int dark = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (img.At(x, y).r < 0.5f) ++dark;
        EXPECT_EQ(dark > 100, c.rimSeen) << "outline " << c.outline << ": " << dark << " dark pixels";
    }
}

TEST_F(UiRenderTest, FramesStayOpaqueUnderTranslucentPanelsTextAndMeshes) {
    Spawn("sphere", {0, 0, 0}, Color(1, 0, 0, 0.5f), {3, 3, 3});
    Panel("Veil", {540, 960}, {900, 900}, Color(0, 0, 0, 0.4f));
    auto* text = Element("Label", {540, 960}, {800, 200})->AddComponent<Text>();
    text->text = "0";
    text->fontSize = 200;
    text->color = Color(1, 1, 0, 0.7f);
    FrameImage img = Frame();
    int translucent = 0;
    // Pixels are four bytes with alpha last, so the walk starts at 3. Blending alpha like a colour
    // would show here: the veil's 0.4 over an opaque pixel would leave 0.4 * 0.4 + 0.6 = 0.76,
    // about 194 instead of 255.
    for (size_t i = 3; i < img.rgba.size(); i += 4)
        if (img.rgba[i] != 255) ++translucent;
    EXPECT_EQ(translucent, 0);
}

TEST_F(UiRenderTest, ButtonsShowTheirTintAndCanvasGroupsTheirAlpha) {
    Image* enabledImage = Panel("Enabled", {300, 1000}, {300, 200}, Color::white());
    enabledImage->sceneObject().AddComponent<Button>();
    Image* disabledImage = Panel("Disabled", {800, 1000}, {300, 200}, Color::white());
    disabledImage->sceneObject().AddComponent<Button>()->SetInteractable(false);
    Image* faded = Panel("Faded", {540, 400}, {300, 200}, Color::red());
    faded->sceneObject().AddComponent<CanvasGroup>()->alpha = 0.5f;

    FrameImage img = Frame();
    EXPECT_TRUE(Near(Px(img, 300, 1000), Color::white()));
    // A default button supplies the disabled colour, so the expectation follows the engine's
    // default. The panel is white and the background black, which leaves the tint multiplied by
    // its own alpha.
    const Button probe;
    const Color d = probe.disabledColor;
    EXPECT_TRUE(Near(Px(img, 800, 1000), Color(d.r * d.a, d.g * d.a, d.b * d.a), 0.03f)) << "the disabled tint, blended by its alpha";
    EXPECT_TRUE(Near(Px(img, 540, 400), Color(0.5f, 0, 0), 0.03f)) << "half the group's alpha over black";
}

TEST_F(UiRenderTest, WorldSpaceCanvasesAreDrawnInTheScene) {
    CameraView cam;
    cam.position = {0, 0, -10};
    cam.rotation = Quaternion::identity();
    cam.clearColor = Color::black();
    renderer->cameraOverride = cam;
    // The screen canvas is switched off, so what is drawn comes from the world canvas.
    canvasObject->SetActive(false);
    SceneObject* world = SceneObject::Create("WorldCanvas");
    auto* canvas = world->AddComponent<Canvas>();
    canvas->renderMode = CanvasRenderMode::WorldSpace;
    canvas->pixelsPerUnit = 100;
    world->transform().setPosition({2, 0, 0});
    auto* rt = world->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};  // one unit square, centred on the pivot
    world->AddComponent<Image>()->color = Color::red();

    FrameImage img = Frame();
    const Vector3 at = cam.WorldToScreenPoint({2, 0, 0}, kW, kH);
    EXPECT_TRUE(Near(img.At(static_cast<int>(at.x), static_cast<int>(at.y)), Color::red()));
    // 100 pixels at 100 per unit make a canvas 1 unit wide, from x = 1.5 to 2.5. The point at 2.8
    // is 0.3 past its edge but still in view.
    const Vector3 beside = cam.WorldToScreenPoint({2.8f, 0, 0}, kW, kH);
    EXPECT_TRUE(Near(img.At(static_cast<int>(beside.x), static_cast<int>(beside.y)), Color::black())) << "the canvas is one unit wide";
}

}  // namespace
