// UiDrawList: every visible UI graphic in draw order, with its rectangle and combined group state.
#pragma once
#include <vector>
#include "engine/math/Color.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Rect.hpp"

namespace Vorland::Engine {

class Canvas;
class Graphic;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    // The root canvas the item belongs to.
    Canvas* canvas = nullptr;
    // The item's rectangle in canvas units (for world space: the canvas's local XY plane).
    Rect canvasRect;
    CanvasGroupState groups;

    // colour × tint, with the groups' alpha.
    Color color() const;
    // Screen pixels (screen-space canvases only).
    Rect screenRect() const;
};

// Root canvases by sorting order (equal orders in activation order), and inside a canvas
// depth-first in hierarchy order (a parent before its children, siblings in order): each item is
// drawn above the ones before it. Inactive objects and disabled graphics are left out; a graphic
// at alpha 0 is kept (it still takes pointer hits).
std::vector<UiDrawItem> CollectUiDrawItems();

}  // namespace Vorland::Engine
