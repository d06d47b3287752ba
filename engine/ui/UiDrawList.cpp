// UiDrawList: walking the canvases' trees.
#include "engine/ui/UiDrawList.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"

namespace Vorland::Engine {

namespace {
// Builds the draw list by recursion from each root canvas, carrying the layout and group state
// down the tree. An inactive object ends its whole branch. The group state is passed by value, so
// what one child combines never reaches its siblings. Items hold plain pointers to graphics and
// canvases, so a list is good only while those objects live.
void Walk(const SceneObject& o, const UiLayout& layout, CanvasGroupState groups, Canvas* canvas, std::vector<UiDrawItem>& out) {
    if (!o.activeInHierarchy()) return;
    groups = groups.Through(o);
    const Rect r = layout.CanvasRect();
    // The object's live graphics in component order (GetComponents<Graphic>, without a list made
    // for each object of the walk).
    for (const auto& c : o.components())
        if (c->IsAlive())
            if (Graphic* g = TagCast<Graphic>(c.get()); g && g->isActiveAndEnabled()) out.push_back({g, canvas, r, groups});
    for (Transform* child : o.transform().children()) Walk(child->sceneObject(), layout.Child(child->sceneObject()), groups, canvas, out);
}
}  // namespace

Color UiDrawItem::color() const {
    Color c = graphic->color * graphic->tint();
    c.a *= groups.alpha;
    return c;
}

Rect UiDrawItem::screenRect() const {
    const float f = canvas->scaleFactor();
    return Rect(canvasRect.x * f, canvasRect.y * f, canvasRect.width * f, canvasRect.height * f);
}

std::vector<UiDrawItem> CollectUiDrawItems() {
    std::vector<UiDrawItem> out;
    LifecycleHost* host = LifecycleHost::TryCurrent();
    EventSystem* es = host ? host->services().TryGet<EventSystem>() : nullptr;
    // Without a current host or an event system the list is empty, not an error.
    if (!es) return out;
    for (Canvas* c : es->RootCanvases()) {
        const SceneObject& o = c->sceneObject();
        const Transform* parent = o.transform().parent();
        // Walk applies the canvas object's own group state, so the starting state stops at its
        // parent.
        const CanvasGroupState above = parent ? CanvasGroupState::Of(parent->sceneObject()) : CanvasGroupState{};
        Walk(o, c->RootLayout(), above, c, out);
    }
    return out;
}

}  // namespace Vorland::Engine
