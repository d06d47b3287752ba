// Text decoding and measuring with the installed interface font.
#include <gtest/gtest.h>
#include "engine/render/Font.hpp"
#include "engine/render/RenderException.hpp"

using namespace Vorland::Engine;

namespace {

// Each malformed byte yields its own U+FFFD and decoding resumes at the next byte. So "\xE2\x82"
// at the end gives two replacements, and the '(' after a lone \xC3 survives. For a valid pair, C3
// A9 gives (3 << 6) | 0x29 = 0xE9.
TEST(FontTest, Utf8DecodingReplacesMalformedBytes) {
    struct Case { const char* what; std::string text; std::vector<uint32_t> expected; };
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
    // Without a positive width, the doubling check below would pass as 0 == 0.
    EXPECT_GT(one.x, 0);
    EXPECT_NEAR(two.x, one.x * 2, 0.01f);
    EXPECT_NEAR(font.Measure("a\nb", 50).y, 2 * font.LineHeight(50), 1e-3f);
    EXPECT_EQ(font.Layout("a b", 50).size(), 2u) << "the space has no quad";
    // One quad, not three: the bytes E2 82 AC become one code point before the substitution.
    EXPECT_EQ(font.Layout("\xE2\x82\xAC", 50).size(), 1u) << "outside the atlas: drawn as '?'";
}

TEST(FontTest, UnreadableOrForeignFilesAreRefusedWithTheirPath) {
    EXPECT_THROW(Font("/no/such/font.ttf"), RenderException);
    try {
        // Unlike the path above, this one normally exists on Linux but holds plain text, so the
        // refusal comes from its content.
        Font f("/etc/hostname");
        FAIL();
    } catch (const RenderException& e) {
        EXPECT_NE(std::string(e.what()).find("/etc/hostname"), std::string::npos);
    }
}

}  // namespace
