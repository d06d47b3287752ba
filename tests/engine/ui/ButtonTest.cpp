// Button clicks, the interactable flag and the state tints; finding and tapping elements by name.
#include <gtest/gtest.h>
#include "UiFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiElementLocator.hpp"

using namespace UiTesting;

namespace {
// Places one button on the canvas, taps it through the host's pointer input and compares the click
// count and the image tint. The members initialise in order, since button and image are taken from
// object, and the constructor then adds the counting listener. Pointer input is followed by a
// frame step before results are checked.
struct ButtonTest : UiFixture {
    SceneObject* object = Element("Next", nullptr, {200, -300}, {300, 120});
    Button* button = object->AddComponent<Button>();
    Image* image = object->GetComponent<Image>();
    int clicks = 0;
    ButtonTest() { button->onClick.AddListener([this] { ++clicks; }); }
    void TapButton() {
        host.Tap(At(200, -300));
        host.StepFrame();
    }
};

TEST_F(ButtonTest, AClickRaisesTheListenersOnceAndReleasingElsewhereDoesNot) {
    TapButton();
    EXPECT_EQ(clicks, 1);
    host.PointerDown(0, At(200, -300));
    host.StepFrame();
    // The press was on the button but the release is far outside it, so no click follows and the
    // count stays 1.
    host.PointerUp(0, At(-400, 800));
    host.StepFrame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableButtonsIgnoreClicksAndShowTheDisabledTint) {
    struct Case { const char* name; bool own; bool group; };
    // Each case switches off one of the two conditions and leaves the other on, so either alone
    // must block the button.
    const Case cases[] = {{"own flag off", false, true}, {"group not interactable", true, false}};
    for (const auto& c : cases) {
        clicks = 0;
        button->SetInteractable(c.own);
        // The first pass adds the group and the second finds it again, so the canvas does not end
        // up with two.
        auto* group = canvasObject->GetComponent<CanvasGroup>() ? canvasObject->GetComponent<CanvasGroup>() : canvasObject->AddComponent<CanvasGroup>();
        group->interactable = c.group;
        TapButton();
        // A click from code must be refused just like a tap.
        button->Click();
        EXPECT_EQ(clicks, 0) << c.name;
        EXPECT_EQ(image->tint(), button->disabledColor) << c.name;
    }
    button->SetInteractable(true);
    canvasObject->GetComponent<CanvasGroup>()->interactable = true;
    // The tint is checked after a frame, which lets the button pick up both restored flags.
    host.StepFrame();
    EXPECT_EQ(image->tint(), button->normalColor);
    TapButton();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressedTintWhileHeldAndTintMultipliesTheColour) {
    image->color = Color(0.5f, 1, 1, 1);
    host.PointerDown(0, At(200, -300));
    host.StepFrame();
    EXPECT_EQ(image->tint(), button->pressedColor);
    // The tint multiplies the image's own colour and does not overwrite it: red is 0.5 * 0.78 =
    // 0.39.
    EXPECT_FLOAT_EQ(image->EffectiveColor().r, 0.5f * 0.78f);
    host.PointerUp(0, At(200, -300));
    host.StepFrame();
    EXPECT_EQ(image->tint(), button->normalColor);
}

TEST_F(ButtonTest, ListenersCanBeRemovedAndAListenerMayRemoveItselfWhileRaised) {
    int other = 0;
    // Declared before the listener, which reads it by reference when raised; by then AddListener
    // has stored the id.
    EventList::ListenerId self = 0;
    self = button->onClick.AddListener([&] { ++other; button->onClick.RemoveListener(self); });
    TapButton();
    // The first tap runs both listeners and the second only the counter, giving 2 and 1.
    TapButton();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(ButtonTest, TheLocatorFindsElementsByNameAndTapsTheirCentre) {
    auto centre = UiElementLocator::ScreenCenter("Next");
    ASSERT_TRUE(centre.has_value());
    EXPECT_EQ(*centre, At(200, -300));
    EXPECT_TRUE(UiElementLocator::Tap(host, "Next"));
    host.StepFrame();
    EXPECT_EQ(clicks, 1);

    EXPECT_FALSE(UiElementLocator::ScreenCenter("Missing").has_value());
    EXPECT_FALSE(UiElementLocator::Tap(host, "Missing"));
    object->SetActive(false);
    EXPECT_EQ(UiElementLocator::Find("Next"), nullptr) << "hidden elements are not on screen";
}

}  // namespace
