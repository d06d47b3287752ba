// Text decoding, measuring and the glyph atlas with the installed interface font.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include "engine/render/Font.hpp"
#include "engine/render/RenderException.hpp"

using namespace Vorland::Engine;

namespace {

// Font is exercised here on the CPU alone, with no renderer or GL context: strings go in, and code
// points, sizes, quads and atlas bytes are compared. Layout can bake glyphs and so change the
// atlas, which is why the tests that use a working Font build their own. The rim check runs both
// before and after such a bake, so the starting atlas and the grown one meet the same rule.
TEST(FontTest, Utf8DecodingReplacesMalformedBytes) {
    struct Case { const char* what; std::string text; std::vector<uint32_t> expected; };
    // A broken sequence gives one U+FFFD per byte, not one for the whole: E2 82 at the end yields
    // two. A byte that merely follows a broken lead is kept, so C3 followed by '(' still yields
    // the '('.
    const Case cases[] = {
        {"ascii", "Ab", {'A', 'b'}},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", {0xE9, 0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"truncated at the end", "a\xE2\x82", {'a', 0xFFFD, 0xFFFD}},
        {"bad continuation", "\xC3(", {0xFFFD, '('}},
        {"stray continuation", "\x80z", {0xFFFD, 'z'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Font::DecodeUtf8(c.text), c.expected) << c.what;
}

TEST(FontTest, MeasureAndLayoutScaleWithSizeAndLines) {
    Font font;
    const Vector2 one = font.Measure("Coins", 50), two = font.Measure("Coins", 100);
    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(two.x, one.x * 2, 0.01f);
    // Height counts lines, not ink: one newline makes two lines, whatever letters they hold.
    EXPECT_NEAR(font.Measure("a\nb", 50).y, 2 * font.LineHeight(50), 1e-3f);
    EXPECT_EQ(font.Layout("a b", 50).size(), 2u) << "the space has no quad";
    EXPECT_EQ(font.Layout("\xE2\x82\xAC", 50).size(), 1u) << "outside the atlas: drawn as '?'";
}

// The outline's coverage at every texel is the most coverage within the outline's ellipse
// around it, as a plain search over the neighbourhood finds it.
void ExpectRimIsTheEllipseMaximum(const Font& font) {
    const int w = font.atlasWidth(), h = font.atlasHeight();
    const int rx = 6, ry = 3;  // the outline's 3 px, oversampled twice in x
    const std::vector<uint8_t>& cover = font.atlas();
    const std::vector<uint8_t>& rim = font.rimAtlas();
    int wrong = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t most = 0;
            for (int dy = -ry; dy <= ry; ++dy) {
                const int sy = y + dy;
                if (sy < 0 || sy >= h) continue;
                // Half widths for rows 0 to 3 away from the centre come out as 6, 6, 5 and 3.
                // Without the added half, t would reach 1 in the outermost row and its width would
                // shrink to a single texel.
                const float t = static_cast<float>(std::abs(dy)) / (static_cast<float>(ry) + 0.5f);
                const int hw = static_cast<int>(std::lround(static_cast<float>(rx) * std::sqrt(1.0f - t * t)));
                for (int sx = std::max(0, x - hw); sx <= std::min(w - 1, x + hw); ++sx) most = std::max(most, cover[static_cast<size_t>(sy * w + sx)]);
            }
            const uint8_t got = rim[static_cast<size_t>(y * w + x)];
            inked += got > 0;
            // The count rises only on a mismatch, because && stops before it otherwise. The first
            // five are reported one by one and the rest only show in the total.
            if (got != most && wrong++ < 5) ADD_FAILURE() << "rim at (" << x << ", " << y << ") is " << int(got) << ", the ellipse's maximum " << int(most);
        }
    EXPECT_EQ(wrong, 0);
    // Two blank atlases would agree everywhere, so a minimum of ink is required too.
    EXPECT_GT(inked, 1000);
    // Nothing below the rows the atlas says it uses.
    for (size_t i = static_cast<size_t>(font.atlasRows()) * static_cast<size_t>(w); i < cover.size(); ++i)
        if (cover[i] || rim[i]) {
            ADD_FAILURE() << "ink at row " << i / static_cast<size_t>(w) << ", below the " << font.atlasRows() << " rows in use";
            break;
        }
}

TEST(FontTest, LatinGlyphsAreBakedOnFirstUseBesideTheKeptAsciiOnes) {
    Font font;
    ExpectRimIsTheEllipseMaximum(font);
    const uint32_t version = font.atlasVersion();
    const int rows = font.atlasRows();
    const std::vector<PlacedGlyph> ascii = font.Layout("Coins?", 50);
    const float asciiWidth = font.Measure("Coins?", 50).x;
    EXPECT_EQ(font.atlasVersion(), version) << "ASCII is baked from the start";
    // "é" (U+00E9) and "ÿ" (U+00FF): baked now, into rows below the ASCII glyphs.
    const std::vector<PlacedGlyph> latin = font.Layout("\xC3\xA9\xC3\xBF", 50);
    ASSERT_EQ(latin.size(), 2u);
    EXPECT_GT(font.atlasVersion(), version);
    EXPECT_GE(font.atlasRows(), rows);
    EXPECT_GT(font.Measure("\xC3\xA9", 50).x, 0);
    const std::vector<PlacedGlyph> question = font.Layout("?", 50);
    // Two glyphs share a place only if both coordinates match, so a difference in either one is
    // enough.
    EXPECT_FALSE(latin[0].uvMin.x == question[0].uvMin.x && latin[0].uvMin.y == question[0].uvMin.y) << "'é' is its own glyph, not '?'";
    // The glyph's texels hold ink.
    const int w = font.atlasWidth(), h = font.atlasHeight();
    int ink = 0;
    // The v axis is flipped against the atlas rows: uvMax.y is the smaller row, so the loop starts
    // there. Starting from uvMin.y would visit no row at all.
    for (int y = static_cast<int>(latin[0].uvMax.y * h); y < static_cast<int>(latin[0].uvMin.y * h); ++y)
        for (int x = static_cast<int>(latin[0].uvMin.x * w); x < static_cast<int>(latin[0].uvMax.x * w); ++x) ink += font.atlas()[static_cast<size_t>(y * w + x)] > 0;
    EXPECT_GT(ink, 20);
    // What was baked before keeps its place and size; the widened copy covers the new glyphs too.
    const std::vector<PlacedGlyph> again = font.Layout("Coins?", 50);
    ASSERT_EQ(again.size(), ascii.size());
    for (size_t i = 0; i < ascii.size(); ++i) {
        // Compared exactly: since uv is a fraction of the atlas size, a moved glyph or a resized
        // atlas would both show here.
        EXPECT_EQ(again[i].uvMin.x, ascii[i].uvMin.x);
        EXPECT_EQ(again[i].uvMin.y, ascii[i].uvMin.y);
        EXPECT_EQ(again[i].max.x, ascii[i].max.x);
    }
    EXPECT_EQ(font.Measure("Coins?", 50).x, asciiWidth);
    ExpectRimIsTheEllipseMaximum(font);
    const uint32_t baked = font.atlasVersion();
    // U+00E0 and U+0080 were not asked for before; only the bake they might trigger matters, so
    // the layout itself is dropped.
    font.Layout("\xC3\xA0 \xC2\x80", 50);
    EXPECT_EQ(font.atlasVersion(), baked) << "the rest of Latin-1 came with the first";
}

TEST(FontTest, UnreadableOrForeignFilesAreRefusedWithTheirPath) {
    EXPECT_THROW(Font("/no/such/font.ttf"), RenderException);
    try {
        // A file that normally exists but holds plain text, so the refusal comes from its content
        // rather than from opening it.
        Font f("/etc/hostname");
        FAIL();
    } catch (const RenderException& e) {
        EXPECT_NE(std::string(e.what()).find("/etc/hostname"), std::string::npos);
    }
}

}  // namespace
