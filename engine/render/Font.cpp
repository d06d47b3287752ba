// Font: baking the atlas with stb_truetype's packer (in two parts), UTF-8 decoding and glyph layout.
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
constexpr uint32_t kLatinFirst = 0x7F;         // baked at once: U+0020 .. U+007E
// Room around each glyph for its grown quad and the outline samples beyond it (oversampled
// texels in x), so no neighbour shows in the rim.
constexpr int kPadding = 2 * 3 * 2 + 2;
}  // namespace

struct Font::Packer {
    std::string path;
    std::vector<unsigned char> data;
    stbtt_pack_context context{};
    bool open = false;
    Packer() = default;
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;
    ~Packer() {
        if (open) stbtt_PackEnd(&context);
    }
};

Font::Font(const std::filesystem::path& path) : packer_(std::make_unique<Packer>()) {
    static_assert(kPadding == 2 * static_cast<int>(kOutlineBakePixels * kOversampleX) + 2);
    packer_->path = path.string();
    // Read with the C library's streams: the C++ ones would bring every locale facet into the page.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!in) throw RenderException("The font file '" + path.string() + "' cannot be read (install the package fonts-dejavu-core).");
    std::vector<unsigned char>& data = packer_->data;
    unsigned char chunk[65536];
    for (size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;) data.insert(data.end(), chunk, chunk + got);
    if (std::ferror(in.get())) throw RenderException("The font file '" + path.string() + "' cannot be read.");
    stbtt_fontinfo info;
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset))
        throw RenderException("The font file '" + path.string() + "' is not a TrueType font.");

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float unit = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = static_cast<float>(ascent) * unit;
    descent_ = static_cast<float>(descent) * unit;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * unit;

    atlas_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    rim_.assign(atlas_.size(), 0);
    glyphs_.assign(kCount, Glyph{});
    if (!stbtt_PackBegin(&packer_->context, atlas_.data(), atlasWidth_, atlasHeight_, 0, kPadding, nullptr))
        throw RenderException("The glyph atlas for '" + path.string() + "' cannot be allocated.");
    packer_->open = true;
    stbtt_PackSetOversampling(&packer_->context, static_cast<unsigned>(kOversampleX), 1);
    Bake(kFirst, kLatinFirst - kFirst);
}

Font::~Font() = default;

void Font::Bake(uint32_t first, uint32_t count) const {
    // The packer places glyphs one after the other in rows, so a later bake goes where the last
    // one stopped and the glyphs baked before keep their place.
    std::vector<stbtt_packedchar> packed(count);
    const int ok = stbtt_PackFontRange(&packer_->context, packer_->data.data(), 0, kBakeSize, static_cast<int>(first), static_cast<int>(count), packed.data());
    if (!ok) throw RenderException("The glyphs of '" + packer_->path + "' do not fit the atlas.");

    int top = atlasHeight_, bottom = 0;
    for (const stbtt_packedchar& c : packed) {
        top = std::min(top, static_cast<int>(c.y0));
        bottom = std::max(bottom, static_cast<int>(c.y1));
    }
    for (uint32_t i = 0; i < count; ++i) {
        stbtt_aligned_quad q;
        float x = 0, y = 0;
        stbtt_GetPackedQuad(packed.data(), atlasWidth_, atlasHeight_, static_cast<int>(i), &x, &y, &q, 0);
        glyphs_[first - kFirst + i] = {q.x0 / kBakeSize, q.y0 / kBakeSize, q.x1 / kBakeSize, q.y1 / kBakeSize, q.s0, q.t0, q.s1, q.t1, x / kBakeSize, true};
    }
    // Only the rows the glyphs took (and the outline's reach around them) need the widened copy.
    atlasRows_ = std::max(atlasRows_, std::min(atlasHeight_, bottom + kPadding));
    BuildRim(std::max(0, top - static_cast<int>(kOutlineBakePixels)), atlasRows_);
    ++atlasVersion_;
}

void Font::BuildRim(int fromRow, int toRow) const {
    // The most coverage within an ellipse of the outline's radius (wider in x, where the atlas is
    // oversampled): for each row of the ellipse its half-width, a horizontal maximum over that
    // half-width (grown one texel each way at a time, so each texel costs the same whatever the
    // width), then the maximum over the ellipse's rows.
    const int rx = static_cast<int>(kOutlineBakePixels * kOversampleX), ry = static_cast<int>(kOutlineBakePixels);
    const int w = atlasWidth_;
    const auto uw = static_cast<size_t>(w);
    std::vector<int> halfWidth(static_cast<size_t>(ry) + 1);
    for (int dy = 0; dy <= ry; ++dy) {
        const float t = static_cast<float>(dy) / (static_cast<float>(ry) + 0.5f);
        halfWidth[static_cast<size_t>(dy)] = static_cast<int>(std::lround(static_cast<float>(rx) * std::sqrt(1.0f - t * t)));
    }
    const int widest = *std::max_element(halfWidth.begin(), halfWidth.end());
    std::vector<int> slot(static_cast<size_t>(widest) + 1, -1);  // the half-widths in use, numbered
    int slots = 0;
    for (int hw : halfWidth)
        if (slot[static_cast<size_t>(hw)] < 0) slot[static_cast<size_t>(hw)] = slots++;

    const int srcFrom = std::max(0, fromRow - ry), srcTo = std::min(atlasHeight_, toRow + ry);
    if (srcTo <= srcFrom || w <= 0) return;
    const auto rows = static_cast<size_t>(srcTo - srcFrom);
    std::vector<uint8_t> wide(static_cast<size_t>(slots) * rows * uw);
    std::vector<uint8_t> cur(uw), next(uw);
    for (int y = srcFrom; y < srcTo; ++y) {
        const uint8_t* in = &atlas_[static_cast<size_t>(y) * uw];
        std::copy(in, in + w, cur.begin());
        for (int r = 0;; ++r) {
            if (const int k = slot[static_cast<size_t>(r)]; k >= 0)
                std::copy(cur.begin(), cur.end(), wide.begin() + static_cast<std::ptrdiff_t>((static_cast<size_t>(k) * rows + static_cast<size_t>(y - srcFrom)) * uw));
            if (r == widest) break;
            next[0] = w > 1 ? std::max(cur[0], cur[1]) : cur[0];
            for (size_t x = 1; x + 1 < uw; ++x) next[x] = std::max(cur[x - 1], std::max(cur[x], cur[x + 1]));
            if (w > 1) next[uw - 1] = std::max(cur[uw - 2], cur[uw - 1]);
            cur.swap(next);
        }
    }
    for (int y = fromRow; y < toRow; ++y) {
        uint8_t* o = &rim_[static_cast<size_t>(y) * uw];
        std::fill(o, o + w, uint8_t{0});
        for (int dy = -ry; dy <= ry; ++dy) {
            const int sy = y + dy;
            if (sy < srcFrom || sy >= srcTo) continue;
            const auto k = static_cast<size_t>(slot[static_cast<size_t>(halfWidth[static_cast<size_t>(std::abs(dy))])]);
            const uint8_t* in = &wide[(k * rows + static_cast<size_t>(sy - srcFrom)) * uw];
            for (size_t x = 0; x < uw; ++x) o[x] = std::max(o[x], in[x]);
        }
    }
}

// Never fails: a byte that cannot start or finish a sequence becomes U+FFFD, which Find then shows
// as '?'.
std::vector<uint32_t> Font::DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) { out.push_back(b); ++i; continue; }
        // The leading bits give the number of bytes that follow: 110 one, 1110 two, 11110 three.
        // Others, such as a stray continuation byte, give -1.
        const int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) { out.push_back(0xFFFD); ++i; continue; }
        // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07. For C3 A9, 0xC3
        // leaves 3, and 3 << 6 | 0x29 is 0xE9, the letter é.
        uint32_t cp = b & (0x3Fu >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) { good = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Moves on by one byte only, so a valid character right after a broken start is still
        // decoded.
        if (!good) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

const Font::Glyph& Font::Find(uint32_t codepoint) const {
    if (codepoint >= kLatinFirst && codepoint < kFirst + kCount && !latinBaked_) {
        latinBaked_ = true;
        // They fit beside the rest (the atlas holds all of Latin-1); were they ever not to, they
        // would be drawn as '?' like every character the atlas does not hold.
        try {
            Bake(kLatinFirst, kFirst + kCount - kLatinFirst);
        } catch (const RenderException&) {
        }
    }
    if (codepoint >= kFirst && codepoint < kFirst + kCount && glyphs_[codepoint - kFirst].baked) return glyphs_[codepoint - kFirst];
    return glyphs_['?' - kFirst];
}

// The pen starts on the first line's baseline at (0, 0) with y upwards, so later lines have
// negative y. The baked quads have y downwards, hence the subtraction and the swapped v0 and v1.
std::vector<PlacedGlyph> Font::Layout(std::string_view text, float pixelSize) const {
    std::vector<PlacedGlyph> out;
    float penX = 0, penY = 0;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') { penX = 0; penY -= LineHeight(pixelSize); continue; }
        if (cp == '\r') continue;
        const Glyph& g = Find(cp);
        // A glyph without area gets no quad, yet its advance below still moves the pen.
        if (g.x1 > g.x0 && g.y1 > g.y0)
            out.push_back({{penX + g.x0 * pixelSize, penY - g.y1 * pixelSize}, {penX + g.x1 * pixelSize, penY - g.y0 * pixelSize},
                           {g.u0, g.v1}, {g.u1, g.v0}});
        penX += g.advance * pixelSize;
    }
    return out;
}

// Walks the text by the same rules as Layout, so both agree on line breaks and advances. The width
// is the sum of advances, not the edge of the last quad.
Vector2 Font::Measure(std::string_view text, float pixelSize) const {
    float width = 0, line = 0;
    int lines = 1;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') { width = std::max(width, line); line = 0; ++lines; continue; }
        if (cp == '\r') continue;
        line += Find(cp).advance * pixelSize;
    }
    // The last line has no newline to fold it into width, so it is compared here. Empty text
    // measures 0 wide and one line high, and a trailing newline counts as one more line.
    return {std::max(width, line), static_cast<float>(lines) * LineHeight(pixelSize)};
}

}  // namespace Vorland::Engine
