// Font: a TrueType font baked into a glyph atlas (Latin-1), with text measuring and glyph layout.
// The printable ASCII glyphs are baked when the font is made; the rest of Latin-1 (U+007F-U+00FF)
// the first time a text asks for one of them, into the same atlas: most interfaces never need them,
// and baking costs a page's first frame time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

// The interface font, read at run time from the installed system package.
inline constexpr const char* DefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph placed by Layout: the quad in pixels (y up, relative to the pen's start on the
// baseline) and its atlas coordinates.
struct PlacedGlyph {
    Vector2 min, max;
    Vector2 uvMin, uvMax;
};

class Font {
public:
    // Reads and bakes the font; throws RenderException naming the file when it cannot be read or
    // is not a TrueType font. Only the installed system font is meant here: the glyph reader trusts
    // the tables inside a file that starts like a font, so fonts from outside must not be passed.
    explicit Font(const std::filesystem::path& path = DefaultFontPath);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Glyphs of a UTF-8 text at a pixel size, one line (line breaks start new lines downwards).
    // Characters outside the atlas are drawn as '?'; malformed UTF-8 bytes too.
    std::vector<PlacedGlyph> Layout(std::string_view text, float pixelSize) const;
    // Width of the widest line and the total height (lines x line height), in pixels.
    Vector2 Measure(std::string_view text, float pixelSize) const;
    float Ascent(float pixelSize) const { return ascent_ * pixelSize; }
    float Descent(float pixelSize) const { return descent_ * pixelSize; }  // negative: below the baseline
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize; }

    // Outlined text: the outline's width, in pixels at a pixel size and in atlas coordinates. The
    // atlas keeps that much empty room around every glyph.
    float OutlineWidth(float pixelSize) const { return kOutlineBakePixels / kBakeSize * pixelSize; }
    Vector2 OutlineUv() const {
        return {kOutlineBakePixels * kOversampleX / static_cast<float>(atlasWidth_), kOutlineBakePixels / static_cast<float>(atlasHeight_)};
    }

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // One byte of coverage per texel, rows from the top.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // The coverage widened by the outline's width (the most of it within that distance), for the
    // outline drawn around glyphs; the same layout as atlas().
    const std::vector<uint8_t>& rimAtlas() const { return rim_; }
    // The rows from the top that hold anything (the rest of both atlases is empty).
    int atlasRows() const { return atlasRows_; }
    // Counts the bakes: a Layout or Measure that needed glyphs not baked before adds them to both
    // atlases and counts up, so whoever keeps a copy of them (a texture) knows to renew it.
    uint32_t atlasVersion() const { return atlasVersion_; }

    // Decodes UTF-8 into code points; malformed bytes become U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);

private:
    static constexpr float kBakeSize = 48.0f;
    static constexpr float kOversampleX = 2.0f;
    static constexpr float kOutlineBakePixels = 3.0f;
    struct Glyph {
        float x0, y0, x1, y1;      // quad at the bake size, y down from the baseline
        float u0, v0, u1, v1;
        float advance;
        bool baked;                // false: not in the atlas (yet)
    };
    struct Packer;
    const Glyph& Find(uint32_t codepoint) const;
    // Bakes the glyphs of [first, first + count) into the atlas and widens the rows they took.
    void Bake(uint32_t first, uint32_t count) const;
    void BuildRim(int fromRow, int toRow) const;

    // Baking on demand changes these from the const text calls: which glyphs are baked yet is not
    // part of what a caller sees of the font. One thread uses a font.
    mutable std::vector<uint8_t> atlas_, rim_;
    int atlasWidth_ = 1024, atlasHeight_ = 1024;
    mutable int atlasRows_ = 0;
    mutable uint32_t atlasVersion_ = 0;
    mutable std::vector<Glyph> glyphs_;  // Latin-1: 32..255 (those not baked yet have no size)
    mutable bool latinBaked_ = false;    // U+007F-U+00FF
    std::unique_ptr<Packer> packer_;     // the font's bytes and the packer's place, for later bakes
    // Per pixel of size, from the font's vertical metrics.
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
};

}  // namespace Vorland::Engine
