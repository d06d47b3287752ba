// The floating joystick: axes from a drag, its visibility and its single finger.
#include <gtest/gtest.h>
#include <cmath>
#include "UiFixture.hpp"
#include "engine/ui/Joystick.hpp"

using namespace UiTesting;

namespace {
// Builds a joystick with a background and a handle, then moves pointers through the host and reads
// the axes. An axis is the drag distance from the press point divided by the handle range, with
// the length of the pair limited to 1. The options come in through the constructor so that a
// derived fixture can change the screen size before the host starts.
struct JoystickFixture : UiFixture {
    explicit JoystickFixture(HeadlessOptions o = {}) : UiFixture(o) {
        area = Element("Joystick", nullptr, {}, {}, false);  // the joystick is its own touch area
        area->GetComponent<RectTransform>()->Stretch();
        SceneObject* bg = Element("Background", area, {0, 0}, {300, 300});
        SceneObject* knob = Element("Handle", bg, {0, 0}, {120, 120});
        stick = area->AddComponent<Joystick>();
        stick->handleRange = 150;
        // Both visuals are assigned before the first frame, because a joystick without them makes
        // its own.
        stick->background = bg->GetComponent<RectTransform>();
        stick->handle = knob->GetComponent<RectTransform>();
        host.StepFrame();
    }
    SceneObject* area = nullptr;
    Joystick* stick = nullptr;
    SceneObject& background() { return stick->background->sceneObject(); }
};
struct JoystickTest : JoystickFixture {};
struct HalfScreenJoystickTest : JoystickFixture {
    // Static, because it is called to build the argument for the base constructor, before the
    // object exists.
    static HeadlessOptions Half() {
        HeadlessOptions o;
        o.screenWidth = 540;
        o.screenHeight = 960;
        return o;
    }
    HalfScreenJoystickTest() : JoystickFixture(Half()) {}
};

TEST_F(JoystickTest, AxesFollowTheDragFromWhereTheFingerWentDown) {
    EXPECT_FALSE(background().activeSelf()) << "hidden until touched";
    const Vector2 press = At(-200, -500);
    host.PointerDown(0, press);
    host.StepFrame();
    EXPECT_TRUE(background().activeSelf());
    EXPECT_EQ(stick->background->GetScreenRect().center(), press) << "the stick appears under the finger";

    struct Case { Vector2 offset; float h, v; };
    // The range is 150, so 75 gives 0.5 and (90, 120) gives (0.6, 0.8), whose length is exactly 1.
    // (300, 300) is too long and is scaled to about 0.707 on both axes, keeping its direction.
    const Case cases[] = {
        {{75, 0}, 0.5f, 0},
        {{0, -150}, 0, -1},
        {{90, 120}, 0.6f, 0.8f},
        {{600, 0}, 1, 0},                                             // beyond the range: clamped
        {{300, 300}, std::sqrt(0.5f), std::sqrt(0.5f)},               // the pair's length stays 1
    };
    for (const auto& c : cases) {
        // Each offset is taken from the press point, so the cases do not depend on the ones before
        // them.
        host.PointerMove(0, press + c.offset);
        host.StepFrame();
        EXPECT_NEAR(stick->Horizontal(), c.h, 1e-5) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick->Vertical(), c.v, 1e-5) << c.offset.x << "," << c.offset.y;
    }
    // The handle stops at the edge of the range: 150 * 0.707 is about 106, not the dragged 300.
    EXPECT_NEAR(stick->handle->anchoredPosition.x, 150 * std::sqrt(0.5f), 1e-3);

    host.PointerUp(0, press + Vector2{300, 300});
    host.StepFrame();
    EXPECT_EQ(stick->Direction(), Vector2{});
    EXPECT_FALSE(background().activeSelf());
    EXPECT_EQ(stick->handle->anchoredPosition, Vector2{});
}

TEST_F(JoystickTest, ASecondFingerIsIgnoredAndDeactivationReleases) {
    host.PointerDown(0, At(0, 0));
    host.StepFrame();
    host.PointerDown(1, At(300, 300));
    // If this finger were followed, its 150 units to the right would give a horizontal value of 1.
    host.PointerMove(1, At(450, 300));
    host.PointerMove(0, At(0, 75));
    host.StepFrame();
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.5f);
    host.PointerUp(1, At(450, 300));
    host.StepFrame();
    EXPECT_TRUE(stick->isTouched()) << "the other finger's release does not end the touch";

    // Deactivation resets the stick at once, with no frame step and no pointer release.
    area->SetActive(false);
    EXPECT_FALSE(stick->isTouched());
    EXPECT_EQ(stick->Direction(), Vector2{});
}

TEST_F(HalfScreenJoystickTest, TheRangeIsInCanvasUnitsSoItScalesWithTheScreen) {
    // Given in raw screen pixels, not through At, because the conversion from pixels is what this
    // test measures.
    host.PointerDown(0, {100, 100});
    host.StepFrame();
    host.PointerMove(0, {137.5f, 100});  // 37.5 screen pixels = 75 canvas units at half scale
    host.StepFrame();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5);
    // The same range in screen pixels: 150 canvas units * 0.5 = 75.
    EXPECT_FLOAT_EQ(stick->ScreenHandleRange(), 75.0f);
}

TEST_F(UiFixture, AJoystickWithoutVisualsMakesItsOwn) {
    SceneObject* area = Element("Joystick", nullptr, {}, {}, false);
    area->GetComponent<RectTransform>()->Stretch();
    auto* stick = area->AddComponent<Joystick>();
    stick->handleRange = 100;
    host.StepFrame();
    ASSERT_TRUE(stick->background);
    ASSERT_TRUE(stick->handle);
    EXPECT_FALSE(stick->background->sceneObject().activeSelf());
    // The background it makes is as wide as the handle's travel in both directions: 2 * 100.
    EXPECT_EQ(stick->background->sizeDelta, Vector2(200, 200));
    host.PointerDown(0, At(10, 10));
    // Press and move arrive in one frame and are both handled: 50 of 100 units gives 0.5, and the
    // handle sits at 50.
    host.PointerMove(0, At(60, 10));
    host.StepFrame();
    EXPECT_TRUE(stick->background->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.5f);
    EXPECT_EQ(stick->handle->anchoredPosition, Vector2(50, 0));
}

}  // namespace
