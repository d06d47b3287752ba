// EventSystem: hit testing and delivery of pointer events.
#include "engine/ui/EventSystem.hpp"
#include <algorithm>
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace Vorland::Engine {

namespace {
// A Behaviour must itself be active and enabled; another component has no such state here, so its
// object's activity decides.
bool IsActiveHandler(const Component& c) {
    if (!c.IsAlive()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

template <class I>
bool HasHandler(const SceneObject& o) {
    for (I* h : o.GetComponents<I>())
        if (IsActiveHandler(*dynamic_cast<Component*>(h))) return true;
    return false;
}

template <class I>
Ref<SceneObject> FindHandlerObject(SceneObject* start) {
    // The start object is tried first, then its ancestors, so a press on a child graphic reaches
    // the nearest control above it that has an active handler.
    for (SceneObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->sceneObject() : nullptr)
        if (HasHandler<I>(*o)) return Ref<SceneObject>(o);
    return {};
}

// Calls every active handler of the interface on the object; each is re-checked before its call.
template <class I, class Fn>
void Deliver(const Ref<SceneObject>& target, Fn&& call) {
    SceneObject* o = target.get();
    if (!o || !o->activeInHierarchy()) return;
    // Held as references, not raw pointers: a handler may destroy or disable a later one, which
    // the loop then finds as null or inactive and skips.
    std::vector<Ref<Component>> handlers;
    for (I* h : o->GetComponents<I>()) handlers.emplace_back(dynamic_cast<Component*>(h));
    for (const Ref<Component>& r : handlers) {
        Component* c = r.get();
        if (c && IsActiveHandler(*c)) call(*dynamic_cast<I*>(c));
    }
}
}  // namespace

EventSystem::EventSystem(StageHost& stages, InputState& input) : stages_(stages) {
    // The input's latching stage was registered before this one, so events are latched when read.
    stageId_ = stages_.AddStage(FrameStage::Input, [this, &input] {
        // Iterates over a copy, so events injected by a handler cannot disturb this loop.
        const std::vector<PointerEvent> events = input.frameEvents();  // handlers may inject more
        for (const PointerEvent& e : events) ProcessEvent(e);
    });
}

EventSystem::~EventSystem() { stages_.RemoveStage(stageId_); }

EventSystem& EventSystem::Current() { return LifecycleHost::Current().services().Get<EventSystem>(); }

void EventSystem::RegisterCanvas(Canvas& canvas) {
    Ref<Canvas> r(&canvas);
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) {
    Ref<Canvas> r(&canvas);
    // Also drops references that no longer resolve, so dead canvases do not pile up in the list.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == r || !c; });
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // The stable sort keeps registration order among equal sorting orders; the last canvas in the
    // result is the topmost.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<Graphic*> hits;
    const std::vector<UiDrawItem> items = CollectUiDrawItems();
    // Walks the draw items backwards, since what is drawn last lies on top; the hits therefore
    // come out topmost first, which RaycastTopmost relies on.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        if (!it->graphic->raycastTarget || !it->groups.blocksRaycasts) continue;
        // Dividing by the scale factor turns screen pixels into canvas units, the space of
        // canvasRect: at factor 2, pixel (300, 400) tests as (150, 200).
        if (it->graphic->HitsShape(it->canvasRect, screenPoint / it->canvas->scaleFactor())) hits.push_back(it->graphic);
    }
    return hits;
}

Graphic* EventSystem::RaycastTopmost(Vector2 screenPoint) const {
    auto hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front();
}

void EventSystem::ProcessEvent(const PointerEvent& e) {
    switch (e.phase) {
        case PointerPhase::Down: Down(e.id, e.position); break;
        case PointerPhase::Move: Move(e.id, e.position); break;
        case PointerPhase::Up: Up(e.id, e.position); break;
    }
}

void EventSystem::Down(int id, Vector2 pos) {
    if (presses_.count(id)) Up(id, pos);  // a lost release: end the old press first
    Press p;
    p.data = PointerEventData{id, pos, pos, {}};
    // The four targets are searched separately and may be different objects, for example a button
    // inside a draggable panel. They are fixed for the whole press, so drags and the release go to
    // them even after the pointer has left. A press that hits nothing is still recorded, with
    // empty targets.
    if (Graphic* hit = RaycastTopmost(pos)) {
        SceneObject* start = &hit->sceneObject();
        p.downTarget = FindHandlerObject<IPointerDownHandler>(start);
        p.dragTarget = FindHandlerObject<IDragHandler>(start);
        p.upTarget = FindHandlerObject<IPointerUpHandler>(start);
        p.clickTarget = FindHandlerObject<IPointerClickHandler>(start);
    }
    // The data and target are copied out and the press is stored before delivery, so a handler
    // that re-enters the event system finds the press in place, and changes to presses_ cannot
    // invalidate what this call uses.
    const PointerEventData data = p.data;
    const Ref<SceneObject> down = p.downTarget;
    presses_[id] = std::move(p);
    Deliver<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Move(int id, Vector2 pos) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    PointerEventData& d = it->second.data;
    d.delta = pos - d.position;
    d.position = pos;
    // The stored position is already updated; a move without distance just raises no OnDrag.
    if (d.delta == Vector2{}) return;
    // Copied because a drag handler may end the press, which would leave `it` and `d` dangling.
    const PointerEventData data = d;
    const Ref<SceneObject> drag = it->second.dragTarget;
    Deliver<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Up(int id, Vector2 pos) {
    auto it = presses_.find(id);
    if (it == presses_.end()) return;
    // Taken out of the map before any handler runs, so a nested Up for the same id finds nothing
    // and the release is delivered once.
    Press p = std::move(it->second);
    presses_.erase(it);
    p.data.delta = pos - p.data.position;
    p.data.position = pos;
    Deliver<IPointerUpHandler>(p.upTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(p.data); });
    if (!p.clickTarget) return;
    // Hit testing runs after the up handlers, so it sees changes they made, such as a panel that
    // was hidden or moved.
    Graphic* hit = RaycastTopmost(pos);
    // A click needs the release to resolve to the same handler object as the press, not the same
    // graphic: pressing a button's label and releasing on its background still clicks.
    if (hit && FindHandlerObject<IPointerClickHandler>(&hit->sceneObject()) == p.clickTarget)
        Deliver<IPointerClickHandler>(p.clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(p.data); });
}

}  // namespace Vorland::Engine
