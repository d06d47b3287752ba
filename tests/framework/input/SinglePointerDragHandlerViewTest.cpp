// Single-pointer filtering and the cumulative drag broadcast to listeners.
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include "DragInputFixture.hpp"
#include "engine/core/Exceptions.hpp"

using namespace DragTesting;

namespace {
// Checks how the drag view follows a single pointer and tells its listeners about it. Pointer
// events queued on the host reach the view when a frame is stepped, while adding or removing a
// listener and deactivating the surface act at once. Both recorders write to the fixture's one
// log, so the expected lists also fix the order between listeners. Drags are totals since the
// press, in inches, not steps between events.
struct DragViewTest : DragInputFixture {
    Recorder a{"A", &log}, b{"B", &log};
    // The recorders die before the host: end any press while they can still hear it.
    ~DragViewTest() override {
        if (surface->IsAlive()) Object::DestroyImmediate(surface);
    }
};

// A listener that is also a component, so the engine can destroy it while the view still lists it.
class ListenerComponent final : public Behaviour, public ISingleDragInputListener {
public:
    int calls = 0;
    void OnInputStart() override { ++calls; }
    void OnDrag(Vector2) override { ++calls; }
    void OnInputEnd() override { ++calls; }
};

TEST_F(DragViewTest, OnlyTheFirstPointerCountsUntilItIsReleased) {
    view->AddListener(&a);
    host.PointerDown(1, In(0, 0));
    host.PointerDown(2, In(1, 1));
    host.PointerMove(2, In(2, 1));
    host.PointerMove(1, In(0.5f, 0));
    host.PointerUp(2, In(2, 1));
    host.StepFrame();
    EXPECT_EQ(log, (Calls{"A:start", "A:drag(0.5,0)"})) << "the second finger produces no calls";
    EXPECT_TRUE(view->Input());
    // The release position differs from the last move, and it is reported as a final drag before
    // the end.
    host.PointerUp(1, In(0.5f, -0.25f));
    host.StepFrame();
    EXPECT_FALSE(view->Input());
    host.PointerDown(2, In(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Calls{"A:start", "A:drag(0.5,0)", "A:drag(0.5,-0.25)", "A:end", "A:start"})) << "after the release the next finger is taken";
}

TEST_F(DragViewTest, AReleaseWithoutDragsStillReportsTheReleasePositionBeforeTheEnd) {
    view->AddListener(&a);
    view->AddListener(&b);
    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    host.PointerUp(0, In(-1, 0.5f));  // no move event in between
    host.StepFrame();
    // Each listener gets its drag and end together before the next one is called, so B is finished
    // before A hears of the release.
    EXPECT_EQ(log, (Calls{"B:start", "A:start", "B:drag(-1,0.5)", "B:end", "A:drag(-1,0.5)", "A:end"})) << "last registered first";
}

TEST_F(DragViewTest, ListenersAddedOrRemovedDuringAPressGetStartOrEndAtOnce) {
    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    view->AddListener(&a);
    // No frame was stepped after AddListener: the start comes from the call itself because a press
    // is running.
    EXPECT_EQ(log, (Calls{"A:start"}));
    host.PointerMove(0, In(0.25f, 0));
    host.StepFrame();
    view->AddListener(&b);
    view->RemoveListener(&a);
    host.PointerMove(0, In(0.5f, 0));
    host.PointerUp(0, In(0.5f, 0));
    host.StepFrame();
    // A leaves with an end but no closing drag. B sees (0.5,0) twice, once for the move and once
    // for the release at the same point.
    EXPECT_EQ(log, (Calls{"A:start", "A:drag(0.25,0)", "B:start", "A:end", "B:drag(0.5,0)", "B:drag(0.5,0)", "B:end"}));

    // Not pressed: adding and removing call nothing; removing an unlisted listener does nothing.
    log.clear();
    view->RemoveListener(&a);
    view->AddListener(&a);
    // Duplicates are kept: B plus A twice makes 3, and one removal takes out a single entry,
    // leaving 2.
    view->AddListener(&a);
    EXPECT_EQ(view->listenerCount(), 3u);
    view->RemoveListener(&a);
    EXPECT_EQ(view->listenerCount(), 2u);
    EXPECT_TRUE(log.empty());
    EXPECT_THROW(view->AddListener(nullptr), ArgumentException);
    EXPECT_THROW(view->RemoveListener(nullptr), ArgumentException);
}

TEST_F(DragViewTest, AListenerMayRemoveItselfWhileNotified) {
    view->AddListener(&a);
    view->AddListener(&b);
    b.react = [&](const std::string& what) {
        // Removal during a press sends B its end at once, from inside its own start. That nested
        // call reaches this lambda with "end", so it does not recurse, and A must still get its
        // start.
        if (what == "start") view->RemoveListener(&b);
    };
    host.PointerDown(0, In(0, 0));
    host.PointerMove(0, In(1, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Calls{"B:start", "B:end", "A:start", "A:drag(1,0)"}));
}

TEST_F(DragViewTest, DeactivatingDuringADragEndsItWithAZeroDrag) {
    view->AddListener(&a);
    host.PointerDown(4, In(0, 0));
    host.PointerMove(4, In(1, 1));
    host.StepFrame();
    // Deactivation sends a zero drag and then the end, so listeners are not left holding the last
    // offset of (1,1).
    surface->SetActive(false);
    EXPECT_FALSE(view->Input());
    EXPECT_EQ(log, (Calls{"A:start", "A:drag(1,1)", "A:drag(0,0)", "A:end"}));
    surface->SetActive(true);
    // Pointer 4 is still down for the host, but the view has let it go; its later move and release
    // must add nothing to the four lines.
    host.PointerMove(4, In(2, 2));
    host.PointerUp(4, In(2, 2));
    host.StepFrame();
    EXPECT_EQ(log.size(), 4u) << "the interrupted press is over";
}

TEST_F(DragViewTest, ADestroyedListenerComponentIsSkipped) {
    SceneObject* o = SceneObject::Create("listener");
    auto* c = o->AddComponent<ListenerComponent>();
    view->AddListener(c);
    view->AddListener(&a);
    Object::DestroyImmediate(o);
    host.PointerDown(0, In(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Calls{"A:start"}));
    // After the press the destroyed entry no longer counts, and only A is left.
    EXPECT_EQ(view->listenerCount(), 1u);
}

TEST(CumulativeDrag, DividesByTheScreenDensityWithAFallbackWhenItIsUnknown) {
    struct Case { float dpi; float expectedX; };
    // Every case covers 160 pixels, from x 100 to 260, so the expected value is 160 divided by the
    // density: 160/320 = 0.5. Zero, negative, NaN and infinite densities must use the fallback.
    const Case cases[] = {
        {160, 1.0f}, {320, 0.5f}, {80, 2.0f},
        {0, 160.0f / SinglePointerDragHandlerView::FallbackDpi},
        {-1, 160.0f / SinglePointerDragHandlerView::FallbackDpi},
        {std::numeric_limits<float>::quiet_NaN(), 160.0f / SinglePointerDragHandlerView::FallbackDpi},
        {std::numeric_limits<float>::infinity(), 160.0f / SinglePointerDragHandlerView::FallbackDpi},
    };
    HeadlessHost host;
    for (const auto& c : cases) {
        host.runtime().screenDpi = c.dpi;
        PointerEventData e{7, {260, 100}, {100, 100}, {}};
        const Vector2 d = SinglePointerDragHandlerView::CumulativeDrag(e);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y)) << c.dpi;
        // Needed besides the finite check: dividing by an infinite density would give 0, which is
        // finite but not the fallback result.
        EXPECT_FLOAT_EQ(d.x, c.expectedX) << c.dpi;
        EXPECT_FLOAT_EQ(d.y, 0) << c.dpi;
    }
}

}  // namespace
