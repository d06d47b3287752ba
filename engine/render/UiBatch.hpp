// UiBatch: interface shapes and text collected as quads for one draw call — rectangles with
// rounded corners (radius 0: square; half the smaller side: a circle or pill) and glyphs.
// Coordinates are the canvas's units (logical screen pixels for screen-space canvases), y up.
#pragma once
#include <string_view>
#include <vector>
#include "engine/math/Color.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Font.hpp"

namespace Vorland::Engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct UiVertex {
    float x, y;          // canvas units
    float lx, ly;        // offset from the shape's centre
    float hx, hy, r;     // half size and corner radius
    float cr, cg, cb, ca;
    float u, v, mode;    // mode 1: glyph coverage from the font atlas; 2: the same with an outline,
                         // whose colour is (hx, hy, r) (the atlas's widened coverage); 3: the
                         // icon numbered u (see UiIcon)
};

// Icons drawn from their outlines in the interface shader.
enum class UiIcon { Coin = 1, ArrowUp = 2, Chevrons = 3, Bag = 4, Expand = 5 };

class UiBatch {
public:
    void Clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    const std::vector<UiVertex>& vertices() const { return vertices_; }

    void AddRect(Vector2 min, Vector2 max, float cornerRadius, Color color);
    // An icon filling the largest square centred in the rectangle.
    void AddIcon(Vector2 min, Vector2 max, UiIcon icon, Color color);
    // A text laid out inside the rectangle with the given alignment, one or more lines; an
    // outlined text gets a contrasting rim around every glyph (dark around light text, light
    // around dark), so it reads on any background.
    void AddText(const Font& font, std::string_view text, Vector2 min, Vector2 max, float pixelSize, Color color,
                 TextHAlign h = TextHAlign::Center, TextVAlign v = TextVAlign::Middle, bool outline = false);
    // The outline colour chosen for a text colour.
    static Color OutlineFor(Color text);

private:
    std::vector<UiVertex> vertices_;
};

}  // namespace Vorland::Engine
