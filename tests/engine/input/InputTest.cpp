// Input latching: presses reported since the last frame, the primary pointer, touches, key names.
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/input/Input.hpp"

using namespace Vorland::Engine;

// Simulated key and pointer events are sent to a headless host and read back through the static
// Input queries after a frame step. A press shows as down for one frame, while the held state
// lasts.
TEST(InputTest, KeyAndPointerPressesCountOnlyInTheFrameAfterThem) {
    HeadlessHost host;
    host.KeyDown(KeyCode::W);
    host.PointerDown(0, {10, 20});
    host.StepFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
    EXPECT_TRUE(Input::GetPrimaryPointerDown());
    EXPECT_EQ(Input::touchCount(), 1);
    host.StepFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::W)) << "holding does not count again";
    EXPECT_TRUE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetPrimaryPointerDown());
    EXPECT_TRUE(Input::GetPrimaryPointer());
    host.PointerDown(1, {50, 60});  // a second finger is not the primary pointer
    host.StepFrame();
    EXPECT_FALSE(Input::GetPrimaryPointerDown());
    EXPECT_EQ(Input::touchCount(), 2);
    // With two touches active, index 5 is past the end and throws.
    EXPECT_THROW(Input::GetTouch(5), std::out_of_range);
}

// Values past either end of the enumeration are ignored when reported and read as not pressed.
// Name lookup ignores case for W and returns None for an unknown name.
TEST(InputTest, KeysOutsideTheEnumerationAreIgnoredSafely) {
    HeadlessHost host;
    host.KeyDown(KeyCode::Count);
    host.KeyDown(static_cast<KeyCode>(-3));
    host.StepFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Count));
    EXPECT_FALSE(Input::GetKey(static_cast<KeyCode>(1000)));
    EXPECT_EQ(KeyCodeFromName("W"), KeyCode::W);
    EXPECT_EQ(KeyCodeFromName("w"), KeyCode::W);
    EXPECT_EQ(KeyCodeFromName("NoSuchKey"), KeyCode::None);
}
