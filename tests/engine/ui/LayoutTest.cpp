// Anchored layout of UI elements and the canvas's scaling to the screen.
#include <gtest/gtest.h>
#include <cmath>
#include "UiFixture.hpp"
#include "engine/core/Exceptions.hpp"

using namespace UiTesting;

namespace {
// Each row gives the anchors, pivot, position and size to set and the rectangle they must produce.
// With y growing upward, the size is the anchor span times the parent's size plus sizeDelta, and
// the pivot lands on the anchor point plus anchoredPosition. For the top-right row the pivot is at
// (1080 - 10, 1920 - 20) = (1070, 1900), and taking off the full 100x50 gives (970, 1850).
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in a 1080x1920 parent at the origin
};

// Compares field by field within a thousandth of a unit, since the rectangles come from float
// arithmetic. The label tells which row or step failed when one test makes many checks.
void ExpectRect(const Rect& r, const Rect& e, const char* what) {
    EXPECT_NEAR(r.x, e.x, 1e-3) << what;
    EXPECT_NEAR(r.y, e.y, 1e-3) << what;
    EXPECT_NEAR(r.width, e.width, 1e-3) << what;
    EXPECT_NEAR(r.height, e.height, 1e-3) << what;
}
}  // namespace

TEST_F(UiFixture, AnchorsPivotAndSizePlaceTheElementInItsParent) {
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 200}, {0, 30, 1080, 200}},
        {"pivot bottom-left moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, -10}, {50, 50}, {550, 950, 50, 50}},
    };
    for (const auto& c : cases) {
        // Position and size are left empty here because every placement field is overwritten
        // below. Elements of earlier rows stay under the canvas, but siblings don't affect each
        // other's placement.
        SceneObject* o = Element(c.name, nullptr, {}, {});
        auto* rt = o->GetComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        ExpectRect(rt->GetCanvasRect(), c.expected, c.name);
        // The same numbers hold in pixels because the canvas factor is 1 in this fixture.
        ExpectRect(rt->GetScreenRect(), c.expected, c.name);
    }
}

TEST_F(UiFixture, ChildrenAreLaidOutInTheirParentAndScaledWithIt) {
    SceneObject* panel = Element("panel", nullptr, {100, 0}, {400, 200});
    SceneObject* child = Element("child", panel, {}, {});
    child->GetComponent<RectTransform>()->Stretch();
    SceneObject* corner = Element("corner", panel, {}, {20, 20});
    // One point sets both anchors, so the element keeps its own size and follows the panel's
    // top-right corner at (840, 1060). Its centre sits there, which puts the 20x20 square at (830,
    // 1050), half outside the panel.
    corner->GetComponent<RectTransform>()->SetAnchors({1, 1});
    ExpectRect(child->GetComponent<RectTransform>()->GetCanvasRect(), {440, 860, 400, 200}, "stretched child");
    ExpectRect(corner->GetComponent<RectTransform>()->GetCanvasRect(), {830, 1050, 20, 20}, "corner child");

    // Scaling the panel about its pivot (its centre, 640/960) scales the children with it.
    panel->transform().setLocalScale({2, 0.5f, 1});
    ExpectRect(child->GetComponent<RectTransform>()->GetCanvasRect(), {240, 910, 800, 100}, "scaled stretched child");
    // The corner's centre is (200, 100) from the panel's centre. Scaling by (2, 0.5) makes that
    // (400, 50), so the centre moves to (1040, 1010) and the size becomes 40x10.
    ExpectRect(corner->GetComponent<RectTransform>()->GetCanvasRect(), {1020, 1005, 40, 10}, "scaled corner child");
}

TEST(CanvasScaling, MatchesWidthOrHeightOfTheReferenceResolution) {
    // The mode is last and has a default, so rows that test the match value can leave it out.
    struct Case { int w, h; float match, factor; CanvasScreenMatch mode = CanvasScreenMatch::MatchWidthOrHeight; };
    // The factor comes from two ratios, screen width over 1080 and screen height over 1920. Shrink
    // takes the smaller and Expand the larger; otherwise match blends them multiplicatively from
    // width (0) to height (1). For 1080x2400 the ratios are 1 and 1.25, so a match of 0.5 gives
    // sqrt(1 * 1.25), about 1.118, and not the average 1.125.
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.0f},
        {1080, 2400, 0.5f, 1.0f, CanvasScreenMatch::Shrink},   // 9:20: the width limits
        {1080, 1440, 0.5f, 0.75f, CanvasScreenMatch::Shrink},  // 3:4: the height limits
        {1080, 1440, 0.5f, 1.0f, CanvasScreenMatch::Expand},
        {540, 960, 0.0f, 0.5f},
        {540, 960, 1.0f, 0.5f},
        {1080, 2400, 0.0f, 1.0f},                        // a taller phone, matching the width
        {1080, 2400, 1.0f, 1.25f},                       // matching the height
        {1080, 2400, 0.5f, std::sqrt(1.25f)},            // the geometric mean
        {1080, 2400, 7.0f, 1.25f},                       // clamped to 1
        {0, 0, 0.5f, 1.0f},                              // no screen: no scaling rather than infinities
    };
    for (const auto& c : cases) {
        HeadlessOptions o;
        o.screenWidth = c.w;
        o.screenHeight = c.h;
        // The screen size is handed over at construction, so each row gets a host of its own,
        // which ends with the loop pass before the next one is built.
        HeadlessHost host(o);
        auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        canvas->screenMatchMode = c.mode;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5) << c.w << "x" << c.h << " match " << c.match;
    }
}

TEST(CanvasScaling, ScreenRectIsTheCanvasRectTimesTheFactor) {
    HeadlessOptions o;
    o.screenWidth = 540;
    o.screenHeight = 960;
    HeadlessHost host(o);
    SceneObject* c = SceneObject::Create("Canvas");
    c->AddComponent<Canvas>();
    SceneObject* e = SceneObject::Create("e");
    e->transform().SetParent(&c->transform());
    auto* rt = e->AddComponent<RectTransform>();
    // Anchor and pivot both at the bottom right put the 200x100 element at (880, 0) in canvas
    // units. The screen is half the reference size in both directions, so every field is halved
    // and x becomes 440.
    rt->SetAnchors({1, 0});
    rt->pivot = {1, 0};
    rt->sizeDelta = {200, 100};
    const Rect r = rt->GetScreenRect();
    EXPECT_FLOAT_EQ(r.x, 440);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.height, 50);
}

TEST_F(UiFixture, ElementsOutsideAScreenCanvasHaveNoScreenRect) {
    SceneObject* loose = SceneObject::Create("loose");
    auto* rt = loose->AddComponent<RectTransform>();
    EXPECT_THROW(rt->GetScreenRect(), InvalidOperationException);

    SceneObject* world = SceneObject::Create("world");
    world->AddComponent<RectTransform>()->sizeDelta = {200, 100};
    // A canvas above the element isn't enough for a screen rectangle: in world space the label has
    // corners in the scene but no pixels, so the call must throw just as it does for the loose
    // element.
    world->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    world->transform().setPosition({0, 2, 0});
    world->transform().setLocalScale({0.01f, 0.01f, 0.01f});
    SceneObject* label = Element("label", world, {0, 0}, {100, 50});
    auto* lrt = label->GetComponent<RectTransform>();
    EXPECT_THROW(lrt->GetScreenRect(), InvalidOperationException);
    Vector3 corners[4];
    lrt->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right. Half of the 100x50 label is 50x25
    // units, which at scale 0.01 is 0.5x0.25 around the canvas's position (0, 2).
    EXPECT_NEAR(corners[0].x, -0.5f, 1e-5);
    EXPECT_NEAR(corners[0].y, 1.75f, 1e-5);
    EXPECT_NEAR(corners[2].x, 0.5f, 1e-5);
    EXPECT_NEAR(corners[2].y, 2.25f, 1e-5);

    // pixelsPerUnit divides canvas units into the canvas object's local units.
    world->transform().setLocalScale({1, 1, 1});
    world->GetComponent<Canvas>()->pixelsPerUnit = 200;
    lrt->GetWorldCorners(corners);
    // With scale 1 the division alone sets the size: 50 / 200 = 0.25 across and 25 / 200 = 0.125
    // above y = 2.
    EXPECT_NEAR(corners[2].x, 0.25f, 1e-5);
    EXPECT_NEAR(corners[2].y, 2.125f, 1e-5);
}

// An element keeps the canvases above it between calls; what it answers must follow every change of
// the hierarchy and of the canvases' activity, in any order of asking.
TEST_F(UiFixture, TheTopmostCanvasFollowsReparentingActivityAndCanvasesAddedOrRemoved) {
    SceneObject* panel = Element("panel", nullptr, {0, 0}, {400, 400});
    SceneObject* button = Element("button", panel, {0, 0}, {100, 100});
    auto* rt = button->GetComponent<RectTransform>();
    EXPECT_EQ(rt->canvas(), canvas);

    auto* inner = panel->AddComponent<Canvas>();  // a nested canvas: the outer one stays the topmost
    EXPECT_EQ(rt->canvas(), canvas);
    canvas->setEnabled(false);
    EXPECT_EQ(rt->canvas(), inner);  // activity changes without any re-parenting
    canvas->setEnabled(true);
    EXPECT_EQ(rt->canvas(), canvas);

    SceneObject* other = SceneObject::Create("Other");
    auto* otherCanvas = other->AddComponent<Canvas>();
    panel->transform().SetParent(&other->transform(), false);  // an ancestor moves, not the element
    EXPECT_EQ(rt->canvas(), otherCanvas);
    button->transform().SetParent(nullptr, false);
    // Without a parent there is no canvas above the button, so the answer must be null and not the
    // canvas found before.
    EXPECT_EQ(rt->canvas(), nullptr);
    button->transform().SetParent(&panel->transform(), false);
    EXPECT_EQ(rt->canvas(), otherCanvas);

    // Immediate destruction takes effect before the next line, so the nested canvas becomes the
    // topmost without a frame step.
    Object::DestroyImmediate(otherCanvas);
    EXPECT_EQ(rt->canvas(), inner);
    Object::Destroy(inner);  // live until the end of the frame
    EXPECT_EQ(rt->canvas(), inner);
    host.StepFrame();
    EXPECT_EQ(rt->canvas(), nullptr);
    EXPECT_THROW(rt->GetScreenRect(), InvalidOperationException);
}

// An element keeps its last placement between calls; every change of what it was computed from
// (its own and its ancestors' fields, a scale, a re-parenting, a RectTransform added or destroyed
// on the way, the screen, the canvas's scaling, the safe area) must show in the next answer.
TEST_F(UiFixture, AKeptPlacementFollowsEveryChangeOfWhatItWasComputedFrom) {
    SceneObject* panel = Element("panel", nullptr, {100, 0}, {400, 200});
    SceneObject* child = Element("child", panel, {}, {});
    auto* rt = child->GetComponent<RectTransform>();
    rt->Stretch();
    // Asks for both rectangles at every step, so a stale canvas placement and a stale screen
    // factor are each caught. The expected pixels are the canvas units times the given factor.
    auto expect = [&](const Rect& canvasRect, float factor, const char* what) {
        ExpectRect(rt->GetCanvasRect(), canvasRect, what);
        ExpectRect(rt->GetScreenRect(), {canvasRect.x * factor, canvasRect.y * factor, canvasRect.width * factor, canvasRect.height * factor},
                   what);
    };
    expect({440, 860, 400, 200}, 1, "first placement");
    rt->sizeDelta = {-40, -40};
    // On stretched anchors a sizeDelta of -40 takes 20 from each side: 440 + 20 = 460 and 400 - 40
    // = 360.
    expect({460, 880, 360, 160}, 1, "own size changed");
    panel->GetComponent<RectTransform>()->anchoredPosition.x = 0;
    expect({360, 880, 360, 160}, 1, "parent moved");
    panel->transform().setLocalScale({2, 1, 1});
    // The panel's centre is now x = 540 and the child shares it, so doubling 360 to 720 moves the
    // left edge to 540 - 360 = 180.
    expect({180, 880, 720, 160}, 1, "parent scaled");

    SceneObject* frame = Element("frame", nullptr, {0, 100}, {600, 600}, false);
    panel->transform().SetParent(&frame->transform(), false);
    // The frame's centre is 100 above the canvas's, at y = 1060, and the panel is centred in it,
    // so the child's lower edge is 1060 - 80 = 980.
    expect({180, 980, 720, 160}, 1, "parent re-parented");

    // These fields are written directly and no frame is stepped, so the next query itself has to
    // notice the new size.
    host.runtime().screenWidth = 540;
    host.runtime().screenHeight = 960;
    expect({180, 980, 720, 160}, 0.5f, "screen resized: the same canvas units, half the pixels");
    canvas->referenceResolution = {540, 960};
    // The canvas is now 540x960 units with its centre at (270, 480). The child keeps its 720x160
    // size, so it starts at 270 - 360 = -90 and 580 - 80 = 500, reaching past the canvas's left
    // edge.
    expect({-90, 500, 720, 160}, 1, "canvas scaling changed");

    SceneObject* plain = SceneObject::Create("plain");  // no RectTransform: fills its parent
    plain->transform().SetParent(&canvasObject->transform(), false);
    frame->transform().SetParent(&plain->transform(), false);
    expect({-90, 500, 720, 160}, 1, "an ancestor without a RectTransform in between");
    auto* plainRect = plain->AddComponent<RectTransform>();
    plainRect->anchoredPosition = {10, 0};
    expect({-80, 500, 720, 160}, 1, "a RectTransform added on the way");
    Object::Destroy(plainRect);
    expect({-80, 500, 720, 160}, 1, "that RectTransform destroyed: live until the end of the frame");
    host.StepFrame();
    expect({-90, 500, 720, 160}, 1, "and gone");

    SceneObject* bar = Element("bar", nullptr, {}, {100, 100});
    auto* barRect = bar->GetComponent<RectTransform>();
    barRect->SetAnchors({0.5f, 1});
    barRect->pivot = {0.5f, 1};
    // The anchors refer to the safe area instead of the whole canvas. Hanging from the top, the
    // bar starts at y = 960 - 100 = 860, and an inset of 100 lowers the top edge and the bar to
    // 760.
    barRect->fitSafeArea = true;
    ExpectRect(barRect->GetScreenRect(), {220, 860, 100, 100}, "pinned to the top");
    host.runtime().safeInsetTop = 100;
    ExpectRect(barRect->GetScreenRect(), {220, 760, 100, 100}, "below the new notch");
}

// An element recomputed from its parent's kept placement: changes above the parent (fields only, no
// transform version moved) and changes of the parent itself show, asked child first or parent first.
TEST_F(UiFixture, AnElementPlacedFromItsParentsKeptPlacementFollowsChangesAboveIt) {
    SceneObject* outer = Element("outer", nullptr, {100, 0}, {400, 200});
    SceneObject* mid = Element("mid", outer, {0, 0}, {200, 100});
    SceneObject* leaf = Element("leaf", mid, {50, 0}, {20, 20});
    auto* midRect = mid->GetComponent<RectTransform>();
    auto* leafRect = leaf->GetComponent<RectTransform>();
    // Asking the parent first gives it a kept placement that the leaf can start from. The leaf's
    // centre is 50 right of the parent's, at (690, 960).
    ExpectRect(midRect->GetScreenRect(), {540, 910, 200, 100}, "the parent, kept first");
    ExpectRect(leafRect->GetScreenRect(), {680, 950, 20, 20}, "the leaf");
    leaf->transform().setLocalScale({2, 2, 1});
    ExpectRect(leafRect->GetScreenRect(), {670, 940, 40, 40}, "the leaf grows under a still parent");
    outer->GetComponent<RectTransform>()->anchoredPosition.x = 0;
    leaf->transform().setLocalScale({3, 3, 1});
    // The leaf's centre follows the outer element to x = 590, and three times its size of 20 is
    // 60, so it starts at 560. Using the parent's old placement would give 660.
    ExpectRect(leafRect->GetScreenRect(), {560, 930, 60, 60}, "the grandparent moved, the parent not asked since");
    midRect->anchoredPosition.y = 10;
    leaf->transform().setLocalScale({1, 1, 1});
    ExpectRect(leafRect->GetScreenRect(), {580, 960, 20, 20}, "the parent moved");
    outer->transform().setLocalScale({2, 1, 1});
    // Nothing on the leaf or its parent changes here. The leaf's offset of 50 from x = 540 doubles
    // to 100 and its width to 40, so it starts at 640 - 20 = 620.
    ExpectRect(leafRect->GetScreenRect(), {620, 960, 40, 20}, "the grandparent scaled");
    ExpectRect(midRect->GetScreenRect(), {340, 920, 400, 100}, "and the parent with it");
    Object::Destroy(midRect);
    leaf->transform().setLocalScale({1, 1, 1});
    // No frame is stepped after Destroy, so the parent's offset of 10 and its size still count.
    // The leaf's scale was already 1, so the rectangle must equal the earlier one.
    ExpectRect(leafRect->GetScreenRect(), {620, 960, 40, 20}, "the parent's RectTransform destroyed, not yet freed");
}
