// Canvas groups: combined alpha, pointer blocking and interaction.
#include <gtest/gtest.h>
#include "UiFixture.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/UiDrawList.hpp"

using namespace UiTesting;
using Strings = std::vector<std::string>;

// Checks how canvas groups combine, first for colour and then for pointer hits. Group alphas
// multiply from an element up through its parents into the image's effective colour, and the draw
// list reports the same result. Blocking is a separate flag that does not depend on alpha.
TEST_F(UiFixture, NestedGroupAlphasMultiplyUnlessAGroupIgnoresItsParents) {
    SceneObject* panel = Element("panel", nullptr, {0, 0}, {400, 400});
    SceneObject* logo = Element("logo", panel, {0, 0}, {100, 100});
    auto* outer = panel->AddComponent<CanvasGroup>();
    auto* inner = logo->AddComponent<CanvasGroup>();
    logo->GetComponent<Image>()->color = Color(1, 1, 1, 0.8f);
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    // The groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 makes it 0.2.
    EXPECT_FLOAT_EQ(logo->GetComponent<Image>()->EffectiveColor().a, 0.8f * 0.25f);
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(logo->GetComponent<Image>()->EffectiveColor().a, 0.8f * 0.5f);
    // The result stays 0.4 for another reason: inner drops out together with its ignore flag, so
    // the 0.5 now comes from outer.
    inner->setEnabled(false);
    EXPECT_FLOAT_EQ(logo->GetComponent<Image>()->EffectiveColor().a, 0.8f * 0.5f) << "a disabled group has no effect";

    // The draw list carries the same alpha, in hierarchy order.
    inner->setEnabled(true);
    inner->ignoreParentGroups = false;
    auto items = CollectUiDrawItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].graphic, panel->GetComponent<Image>());
    EXPECT_FLOAT_EQ(items[1].color().a, 0.8f * 0.25f);
}

TEST_F(UiFixture, AGroupThatDoesNotBlockLetsThePointerThroughAtAnyAlpha) {
    Record(Element("below", nullptr, {0, 0}, {400, 400}));
    // Same rectangle as the one below and created later, so it covers it completely.
    SceneObject* overlay = Element("overlay", nullptr, {0, 0}, {400, 400});
    Record(overlay);
    auto* group = overlay->AddComponent<CanvasGroup>();

    group->alpha = 0;  // invisible but still blocking
    host.Tap(At(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"overlay:down", "overlay:up", "overlay:click"}));

    log.clear();
    group->alpha = 1;
    // With blocking off the same tap passes the fully opaque overlay and reaches the element
    // underneath.
    group->blocksRaycasts = false;
    host.Tap(At(0, 0));
    host.StepFrame();
    EXPECT_EQ(log, (Strings{"below:down", "below:up", "below:click"}));
}
