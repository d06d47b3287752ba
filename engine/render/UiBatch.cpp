// UiBatch: quads for shapes and for laid-out glyphs.
#include "engine/render/UiBatch.hpp"
#include <algorithm>

namespace Vorland::Engine {

// Appends two triangles and leaves the rounding to the fragment shader. The size test is written
// as a negation so that a NaN coordinate is rejected along with empty or inverted rectangles.
void UiBatch::AddRect(Vector2 min, Vector2 max, float cornerRadius, Color color) {
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f) return;
    const Vector2 c = (min + max) * 0.5f, h = (max - min) * 0.5f;
    // One pixel of margin so the antialiased edge is not cut off.
    const float m = 1.0f;
    // The quad grows but the half size does not: for x from 0 to 10 the corners sit at -1 and 11
    // with offsets -6 and 6, while h.x stays 5.
    const float xs[2] = {min.x - m, max.x + m}, ys[2] = {min.y - m, max.y + m};
    auto vert = [&](int i, int j) {
        // The closing zeros select mode 0, the rectangle. A radius too large for the shape is
        // limited in the shader, so only negatives are raised here.
        return UiVertex{xs[i], ys[j], xs[i] - c.x, ys[j] - c.y, h.x, h.y, std::max(cornerRadius, 0.0f), color.r, color.g, color.b, color.a, 0, 0, 0};
    };
    vertices_.insert(vertices_.end(), {vert(0, 0), vert(1, 0), vert(1, 1), vert(0, 0), vert(1, 1), vert(0, 1)});
}

// Dark text gets a near-white rim, other text a darkened version of its own hue. White gives
// (0.22, 0.22, 0.25); pure red has luminance 0.2126 and so counts as dark.
Color UiBatch::OutlineFor(Color text) {
    const float luminance = 0.2126f * text.r + 0.7152f * text.g + 0.0722f * text.b;
    if (luminance < 0.3f) return {0.97f, 0.97f, 0.95f, 1.0f};
    return {text.r * 0.22f, text.g * 0.22f, text.b * 0.25f, 1.0f};
}

void UiBatch::AddIcon(Vector2 min, Vector2 max, UiIcon icon, Color color) {
    if (!(max.x > min.x && max.y > min.y) || color.a <= 0.0f) return;
    const Vector2 c = (min + max) * 0.5f;
    // The shorter side decides: a 40 by 20 rectangle gives half 10, centred, with the longer side
    // left partly empty.
    const float half = std::min(max.x - min.x, max.y - min.y) * 0.5f, m = 1.0f;
    const float xs[2] = {c.x - half - m, c.x + half + m}, ys[2] = {c.y - half - m, c.y + half + m};
    // The id travels in the u slot, so the enum's values must match the numbers tested in the
    // shader's icon function.
    const auto id = static_cast<float>(static_cast<int>(icon));
    auto vert = [&](int i, int j) {
        return UiVertex{xs[i], ys[j], xs[i] - c.x, ys[j] - c.y, half, half, 0, color.r, color.g, color.b, color.a, id, 0, 3};
    };
    vertices_.insert(vertices_.end(), {vert(0, 0), vert(1, 0), vert(1, 1), vert(0, 0), vert(1, 1), vert(0, 1)});
}

void UiBatch::AddText(const Font& font, std::string_view text, Vector2 min, Vector2 max, float pixelSize, Color color, TextHAlign h,
                      TextVAlign v, bool outline) {
    if (text.empty() || pixelSize <= 0.0f || color.a <= 0.0f) return;
    // Lines are aligned one by one, so split first.
    std::vector<std::string_view> lines;
    // A trailing newline yields a last empty line, which still takes up height in the block.
    for (size_t start = 0;;) {
        size_t nl = text.find('\n', start);
        lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    const float lineHeight = font.LineHeight(pixelSize);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top;
    // With y up, top is the block's largest y, and the lines are placed downwards from it.
    switch (v) {
        case TextVAlign::Top: top = max.y; break;
        case TextVAlign::Bottom: top = min.y + blockHeight; break;
        default: top = (min.y + max.y) * 0.5f + blockHeight * 0.5f; break;
    }
    // An outlined glyph's quad grows by the outline's width, in place and in the atlas.
    const float grow = outline ? font.OutlineWidth(pixelSize) : 0.0f;
    const Vector2 growUv = outline ? font.OutlineUv() : Vector2{};
    const Color rim = OutlineFor(color);
    const float mode = outline ? 2.0f : 1.0f;
    // Spare line height is split evenly above and below the glyphs. With line height 20, ascent 14
    // and descent -4, the spare is 2 and the baseline lies 15 below the top.
    float baseline = top - font.Ascent(pixelSize) - (lineHeight - (font.Ascent(pixelSize) - font.Descent(pixelSize))) * 0.5f;
    for (std::string_view line : lines) {
        const float width = font.Measure(line, pixelSize).x;
        // Nothing is wrapped or clipped: a line wider than the rectangle runs past the right edge
        // when left-aligned, and past both edges when centred.
        float x = h == TextHAlign::Left ? min.x : h == TextHAlign::Right ? max.x - width : (min.x + max.x - width) * 0.5f;
        for (const PlacedGlyph& g : font.Layout(line, pixelSize)) {
            const float x0 = x + g.min.x - grow, x1 = x + g.max.x + grow, y0 = baseline + g.min.y - grow, y1 = baseline + g.max.y + grow;
            // Atlas rows run downwards: the glyph's bottom has the larger v.
            const float u0 = g.uvMin.x - growUv.x, u1 = g.uvMax.x + growUv.x, v0 = g.uvMin.y + growUv.y, v1 = g.uvMax.y - growUv.y;
            auto vert = [&](float px, float py, float u, float vv) {
                // Glyph modes do not read the centre offset, so it is zero, and the size and
                // radius slots carry the rim colour.
                return UiVertex{px, py, 0, 0, rim.r, rim.g, rim.b, color.r, color.g, color.b, color.a, u, vv, mode};
            };
            vertices_.insert(vertices_.end(), {vert(x0, y0, u0, v0), vert(x1, y0, u1, v0), vert(x1, y1, u1, v1), vert(x0, y0, u0, v0),
                                               vert(x1, y1, u1, v1), vert(x0, y1, u0, v1)});
        }
        baseline -= lineHeight;
    }
}

}  // namespace Vorland::Engine
