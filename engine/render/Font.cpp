// Font: baking the atlas with stb_truetype's packer, UTF-8 decoding and glyph layout.
#include "engine/render/Font.hpp"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include "engine/render/RenderException.hpp"
#include "engine/render/StbHeaders.hpp"

namespace Vorland::Engine {

namespace {
constexpr uint32_t kFirst = 32, kCount = 224;  // U+0020 .. U+00FF
}  // namespace

Font::Font(const std::filesystem::path& path) {
    // Room around each glyph for its grown quad and the outline samples beyond it (oversampled
    // texels in x), so no neighbour shows in the rim.
    constexpr int kPadding = 2 * static_cast<int>(kOutlineBakePixels * kOversampleX) + 2;
    // Read with the C library's streams: the C++ ones would bring every locale facet into the page.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) throw RenderException("The font file '" + path.string() + "' cannot be read (install the package fonts-dejavu-core).");
    std::vector<unsigned char> data;
    unsigned char chunk[65536];
    for (size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) data.insert(data.end(), chunk, chunk + got);
    if (std::ferror(in.get())) throw RenderException("The font file '" + path.string() + "' cannot be read.");
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (data.size() < 12 || offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        throw RenderException("The font file '" + path.string() + "' is not a TrueType font.");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = static_cast<float>(ascent) * unit;
    descent_ = static_cast<float>(descent) * unit;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * unit;

    atlas_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.data(), atlasWidth_, atlasHeight_, 0, kPadding, nullptr))
        throw RenderException("The glyph atlas for '" + path.string() + "' cannot be allocated.");
    stbtt_PackSetOversampling(&pc, static_cast<unsigned>(kOversampleX), 1);
    const int ok = stbtt_PackFontRange(&pc, data.data(), 0, kBakeSize, static_cast<int>(kFirst), static_cast<int>(kCount), packed.data());
    stbtt_PackEnd(&pc);
    if (!ok) throw RenderException("The glyphs of '" + path.string() + "' do not fit the atlas.");

    // Only the rows the packer filled need the widened copy.
    int usedRows = 0;
    for (const stbtt_packedchar& c : packed) usedRows = std::max(usedRows, static_cast<int>(c.y1));
    BuildRim(std::min(atlasHeight_, usedRows + kPadding));

    glyphs_.resize(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        stbtt_aligned_quad q;
        float x = 0, y = 0;
        stbtt_GetPackedQuad(packed.data(), atlasWidth_, atlasHeight_, static_cast<int>(i), &x, &y, &q, 0);
        glyphs_[i] = {q.x0 / kBakeSize, q.y0 / kBakeSize, q.x1 / kBakeSize, q.y1 / kBakeSize, q.s0, q.t0, q.s1, q.t1, x / kBakeSize};
    }
}

void Font::BuildRim(int rows) {
    // The most coverage within an ellipse of the outline's radius (wider in x, where the atlas is
    // oversampled): a horizontal running maximum for each half-width the ellipse's rows need, then
    // the maximum over the rows.
    const int rx = static_cast<int>(kOutlineBakePixels * kOversampleX), ry = static_cast<int>(kOutlineBakePixels);
    const auto w = static_cast<size_t>(atlasWidth_);
    rim_.assign(atlas_.size(), 0);
    std::vector<int> halfWidth(static_cast<size_t>(ry) + 1);
    for (int dy = 0; dy <= ry; ++dy) {
        const float t = static_cast<float>(dy) / (static_cast<float>(ry) + 0.5f);
        halfWidth[static_cast<size_t>(dy)] = static_cast<int>(std::lround(static_cast<float>(rx) * std::sqrt(1.0f - t * t)));
    }
    std::vector<std::vector<uint8_t>> wide;  // one horizontal maximum per distinct half-width
    std::vector<int> widths;
    for (int hw : halfWidth) {
        if (std::find(widths.begin(), widths.end(), hw) != widths.end()) continue;
        widths.push_back(hw);
        std::vector<uint8_t> out(static_cast<size_t>(rows) * w, 0);
        for (int y = 0; y < rows; ++y) {
            const uint8_t* in = &atlas_[static_cast<size_t>(y) * w];
            uint8_t* o = &out[static_cast<size_t>(y) * w];
            for (int x = 0; x < atlasWidth_; ++x) {
                uint8_t m = 0;
                for (int k = std::max(0, x - hw); k <= std::min(atlasWidth_ - 1, x + hw); ++k) m = std::max(m, in[k]);
                o[x] = m;
            }
        }
        wide.push_back(std::move(out));
    }
    for (int y = 0; y < rows; ++y)
        for (int dy = -ry; dy <= ry; ++dy) {
            const int sy = y + dy;
            if (sy < 0 || sy >= rows) continue;
            const int hw = halfWidth[static_cast<size_t>(std::abs(dy))];
            const auto which = static_cast<size_t>(std::find(widths.begin(), widths.end(), hw) - widths.begin());
            const uint8_t* in = &wide[which][static_cast<size_t>(sy) * w];
            uint8_t* o = &rim_[static_cast<size_t>(y) * w];
            for (size_t x = 0; x < w; ++x) o[x] = std::max(o[x], in[x]);
        }
}

std::vector<uint32_t> Font::DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) { out.push_back(b); ++i; continue; }
        const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) { out.push_back(0xFFFD); ++i; continue; }
        uint32_t cp = b & (0x3Fu >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) { good = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!good) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

const Font::Glyph& Font::Find(uint32_t codepoint) const {
    if (codepoint >= kFirst && codepoint < kFirst + kCount) return glyphs_[codepoint - kFirst];
    return glyphs_['?' - kFirst];
}

std::vector<PlacedGlyph> Font::Layout(std::string_view text, float pixelSize) const {
    std::vector<PlacedGlyph> out;
    float penX = 0, penY = 0;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') { penX = 0; penY -= LineHeight(pixelSize); continue; }
        if (cp == '\r') continue;
        const Glyph& g = Find(cp);
        if (g.x1 > g.x0 && g.y1 > g.y0)
            out.push_back({{penX + g.x0 * pixelSize, penY - g.y1 * pixelSize}, {penX + g.x1 * pixelSize, penY - g.y0 * pixelSize},
                           {g.u0, g.v1}, {g.u1, g.v0}});
        penX += g.advance * pixelSize;
    }
    return out;
}

Vector2 Font::Measure(std::string_view text, float pixelSize) const {
    float width = 0, line = 0;
    int lines = 1;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') { width = std::max(width, line); line = 0; ++lines; continue; }
        if (cp == '\r') continue;
        line += Find(cp).advance * pixelSize;
    }
    return {std::max(width, line), static_cast<float>(lines) * LineHeight(pixelSize)};
}

}  // namespace Vorland::Engine
