// Routing of pointer events to the topmost element under the pointer.
#include <gtest/gtest.h>
#include "UiFixture.hpp"
#include "engine/ui/EventSystem.hpp"

using namespace UiTesting;
using Strings = std::vector<std::string>;

// Sends pointer input through the host and compares the log that recorders on the elements write.
// A press picks the topmost hit element and its nearest ancestor with a handler; later moves and
// the release of that pointer go to the same receiver. A click is added when the release is still
// over it.
TEST_F(UiFixture, PressGoesToTheTopmostElementOnlyAndItsReleaseAndClickFollow) {
    Record(Element("back", nullptr, {0, 0}, {400, 400}));
    Record(Element("front", nullptr, {100, 0}, {200, 200}));  // later sibling: drawn above
    // The point lies in both elements: back covers x from -200 to 200 and front from 0 to 200.
    host.PointerDown(0, At(100, 0));
    host.StepFrame();
    // The release is 10 units away but still on front, so it counts as a click.
    host.PointerUp(0, At(110, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"front:down", "front:up", "front:click"}));

    log.clear();
    host.Tap(At(-150, 0));  // only the back element is there
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"back:down", "back:up", "back:click"}));
}

TEST_F(UiFixture, HitsSkipNonTargetsAndBubbleToTheNearestAncestorWithAHandler) {
    SceneObject* button = Element("button", nullptr, {0, 0}, {300, 300});
    Record(button);
    Element("icon", button, {0, 0}, {100, 100});                               // an image child without handlers
    // The label lies on top but is no raycast target, so the hit falls to the icon and from there
    // goes up to the button.
    Element("label", button, {0, 0}, {300, 300})->GetComponent<Image>()->raycastTarget = false;
    host.Tap(At(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"button:down", "button:up", "button:click"}));

    // An image above the button that has no handler of its own still blocks it.
    log.clear();
    // The cover is not a child of the button, so its hit cannot reach the button by going up.
    Element("cover", nullptr, {0, 0}, {50, 50});
    host.Tap(At(0, 0));
    host.StepFrame();
    EXPECT_TRUE(log.empty());
}

TEST_F(UiFixture, HigherSortingOrderCanvasesAreHitFirst) {
    SceneObject* overlay = SceneObject::Create("Overlay");
    // The higher order puts this canvas in front, although the other element was created later.
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    Record(Element("top", overlay, {0, 0}, {100, 100}));
    Record(Element("bottom", nullptr, {0, 0}, {100, 100}));  // created later, but on a lower canvas
    host.Tap(At(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"top:down", "top:up", "top:click"}));
}

TEST_F(UiFixture, DragsCarryPressPositionAndDeltaAndTheReleaseComesAnywhere) {
    Recorder* r = Record(Element("pad", nullptr, {0, 0}, {200, 200}));
    host.PointerDown(3, At(0, 0));
    host.StepFrame();
    host.PointerMove(3, At(30, 10));
    host.PointerMove(3, At(30, 10));  // no movement: no drag
    host.StepFrame();
    // The pad reaches 100 units from its centre, yet it still gets this drag and the release
    // because it received the press.
    host.PointerMove(3, At(500, 900));  // far outside the pad
    host.PointerUp(3, At(500, 900));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"pad:down", "pad:drag", "pad:drag", "pad:up"})) << "no click when released elsewhere";
    ASSERT_EQ(r->events.size(), 4u);
    EXPECT_EQ(r->events[1].pointerId, 3);
    EXPECT_EQ(r->events[1].pressPosition, At(0, 0));
    EXPECT_EQ(r->events[1].position, At(30, 10));
    EXPECT_EQ(r->events[1].delta, Vector2(30, 10));
    // The delta is measured from the last position: 500 - 30 = 470 and 900 - 10 = 890.
    EXPECT_EQ(r->events[2].delta, Vector2(470, 890));
    EXPECT_EQ(r->events[3].position, At(500, 900));
    EXPECT_FALSE(EventSystem::Current().IsPointerPressed(3));
}

TEST_F(UiFixture, PointersAreTrackedSeparately) {
    Record(Element("left", nullptr, {-300, 0}, {200, 200}));
    Record(Element("right", nullptr, {300, 0}, {200, 200}));
    host.PointerDown(1, At(-300, 0));
    host.PointerDown(2, At(300, 0));
    host.StepFrame();
    host.PointerMove(2, At(310, 0));
    host.PointerUp(1, At(-300, 0));
    host.StepFrame();
    host.PointerUp(2, At(310, 0));
    host.StepFrame();
    // Events keep the order of the input across pointers, so the drag of pointer 2 comes before
    // the release of pointer 1. A drag does not cancel the click: (310, 0) is still inside right.
    EXPECT_EQ(log, (Strings{"left:down", "right:down", "right:drag", "left:up", "left:click", "right:up", "right:click"}));
}

TEST_F(UiFixture, InactiveDisabledAndDestroyedTargetsReceiveNothing) {
    SceneObject* a = Element("a", nullptr, {0, 0}, {200, 200});
    Recorder* ra = Record(a);
    host.PointerDown(0, At(0, 0));
    host.StepFrame();
    // A disabled receiver misses the move even though the press was its own.
    ra->setEnabled(false);
    host.PointerMove(0, At(5, 0));
    host.StepFrame();
    // Enabled again, so that the missing release below can be put down to the destruction alone.
    ra->setEnabled(true);
    Object::DestroyImmediate(a);
    host.PointerUp(0, At(5, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"a:down"}));

    // A hidden element is not hit at all, and an event outside every element goes nowhere.
    log.clear();
    SceneObject* b = Element("b", nullptr, {0, 0}, {200, 200});
    Record(b);
    b->SetActive(false);
    host.Tap(At(0, 0));
    host.Tap(At(-500, -900));
    host.StepFrame();
    EXPECT_TRUE(log.empty());
}

TEST_F(UiFixture, CircleImagesAreHitInsideTheCircleOnly) {
    SceneObject* round = Element("round", nullptr, {0, 0}, {200, 200});
    round->GetComponent<Image>()->shape = ImageShape::Circle;
    Record(round);
    // The distance from the centre is about 127 and the radius is 100. For (60, 60) it is about
    // 85, which is inside.
    host.Tap(At(90, 90));  // inside the square, outside the circle
    host.StepFrame();
    EXPECT_TRUE(log.empty());
    host.Tap(At(60, 60));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"round:down", "round:up", "round:click"}));
}

// The drag target's handlers are looked up once per press and kept: a handler attached during the
// press must get the next drag, one destroyed or disabled during it must not.
TEST_F(UiFixture, DragsFollowHandlersAddedDisabledOrDestroyedDuringThePress) {
    SceneObject* pad = Element("pad", nullptr, {0, 0}, {200, 200});
    Recorder* first = Record(pad);
    host.PointerDown(0, At(0, 0));
    host.PointerMove(0, At(10, 0));
    host.StepFrame();
    Recorder* second = Record(pad);
    host.PointerMove(0, At(20, 0));
    host.StepFrame();
    first->setEnabled(false);
    host.PointerMove(0, At(30, 0));
    host.StepFrame();
    first->setEnabled(true);
    Object::DestroyImmediate(second);
    host.PointerMove(0, At(40, 0));
    host.StepFrame();
    // first: down and the drags to 10, 20 and 40; second: the drags to 20 and 30.
    ASSERT_EQ(first->events.size(), 4u);
    EXPECT_EQ(first->events[3].position, At(40, 0));
    EXPECT_EQ(first->events[3].delta, Vector2(10, 0));
    EXPECT_EQ(log, (Strings{"pad:down", "pad:drag", "pad:drag", "pad:drag", "pad:drag", "pad:drag"}));
}
