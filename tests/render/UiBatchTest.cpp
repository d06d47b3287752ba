// Text placement inside a rectangle for each alignment, and the shapes' quads (no GL needed).
#include <gtest/gtest.h>
#include <algorithm>
#include "engine/render/UiBatch.hpp"

using namespace Vorland::Engine;

namespace {

// Builds UI geometry on the CPU and checks it through its vertices, without drawing. GlyphBox
// reduces a batch to the bounds of its vertices, and the alignment test compares the gaps between
// those bounds and the text's rectangle. The other test checks that items with nothing to show
// leave the batch empty.
struct Box {
    // The limits start inside out, so the first vertex replaces all four. With no vertices they
    // stay that way, which is why the alignment test first asserts that the batch is not empty.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

Box GlyphBox(const UiBatch& b) {
    Box box;
    for (const UiVertex& v : b.vertices()) {
        box.minX = std::min(box.minX, v.x);
        box.maxX = std::max(box.maxX, v.x);
        box.minY = std::min(box.minY, v.y);
        box.maxY = std::max(box.maxY, v.y);
    }
    return box;
}

TEST(UiBatchTest, TextSitsInItsRectangleAsAligned) {
    const Font font;
    const Vector2 min{100, 100}, max{900, 500};
    struct Case { const char* what; TextHAlign h; TextVAlign v; };
    const Case cases[] = {
        {"upper left", TextHAlign::Left, TextVAlign::Top},   {"middle centre", TextHAlign::Center, TextVAlign::Middle},
        {"lower right", TextHAlign::Right, TextVAlign::Bottom},
    };
    for (const Case& c : cases) {
        UiBatch batch;
        batch.AddText(font, "Ag\nWide line", min, max, 80, Color::white(), c.h, c.v);
        ASSERT_FALSE(batch.empty()) << c.what;
        const Box b = GlyphBox(batch);
        EXPECT_GE(b.minX, min.x - 1) << c.what;
        EXPECT_LE(b.maxX, max.x + 1) << c.what;
        EXPECT_GE(b.minY, min.y - 1) << c.what;
        EXPECT_LE(b.maxY, max.y + 1) << c.what;
        // The gaps say how the text is aligned: y grows upwards, so the top gap is measured from
        // max.y. In this rectangle, 400 high, two lines of size 80 leave well over 150 free on the
        // side away from the alignment.
        const float slackLeft = b.minX - min.x, slackRight = max.x - b.maxX;
        const float slackBottom = b.minY - min.y, slackTop = max.y - b.maxY;
        switch (c.h) {
            case TextHAlign::Left: EXPECT_LT(slackLeft, 10) << c.what; break;
            case TextHAlign::Right: EXPECT_LT(slackRight, 10) << c.what; break;
            default: EXPECT_NEAR(slackLeft, slackRight, 10) << c.what; break;
        }
        switch (c.v) {
            case TextVAlign::Top: EXPECT_LT(slackTop, 40) << c.what; EXPECT_GT(slackBottom, 150) << c.what; break;
            case TextVAlign::Bottom: EXPECT_LT(slackBottom, 40) << c.what; EXPECT_GT(slackTop, 150) << c.what; break;
            default: EXPECT_NEAR(slackTop, slackBottom, 30) << c.what; break;
        }
    }
}

TEST(UiBatchTest, EmptyOrInvisibleItemsAddNothing) {
    const Font font;
    UiBatch batch;
    batch.AddRect({0, 0}, {0, 10}, 0, Color::white());           // no width
    batch.AddRect({0, 0}, {10, 10}, 0, Color::clear());          // invisible
    batch.AddText(font, "", {0, 0}, {10, 10}, 20, Color::white());
    batch.AddText(font, "x", {0, 0}, {10, 10}, 0, Color::white());  // no size
    EXPECT_TRUE(batch.empty());
    // A visible shape shows that the batch was empty because of the inputs above. Six vertices are
    // two triangles, even with a corner radius, so rounding adds no geometry.
    batch.AddRect({0, 0}, {10, 10}, 3, Color::white());
    EXPECT_EQ(batch.vertices().size(), 6u) << "one quad per shape";
}

}  // namespace
