// EventSystem: hit testing and delivery of pointer events.
#include "engine/ui/EventSystem.hpp"
#include <algorithm>
#include <array>
#include "engine/core/FrameStages.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiDrawList.hpp"

namespace Vorland::Engine {

namespace {
bool IsActiveHandler(const Component& c) {
    if (!c.IsAlive()) return false;
    if (c.isBehaviour()) return static_cast<const Behaviour&>(c).isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

template <class I>
bool HasHandler(const SceneObject& o) {
    for (const auto& c : o.components())
        if (c->IsAlive() && IsA<I>(*c) && IsActiveHandler(*c)) return true;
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

// The handlers of one interface on an object as they stood before the first call, each held by a
// Ref (a call may destroy or add any of them) beside its interface pointer. Most objects have one:
// a few are kept in place, more spill into a vector.
template <class I>
class HandlerList {
public:
    explicit HandlerList(const SceneObject& o) {
        for (const auto& c : o.components())
            if (c->IsAlive())
                if (I* h = TagCast<I>(c.get())) Add({Ref<Component>(c.get()), h});
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (size_t i = 0; i < few_.size() && i < count_; ++i) fn(few_[i]);
        for (const Entry& e : more_) fn(e);
    }
    struct Entry {
        Ref<Component> ref;
        I* handler = nullptr;
    };

private:
    void Add(Entry e) {
        if (count_ < few_.size()) few_[count_] = std::move(e);
        else more_.push_back(std::move(e));
        ++count_;
    }
    std::array<Entry, 2> few_;
    size_t count_ = 0;
    std::vector<Entry> more_;
};

// Calls every active handler of the interface on the object; each is re-checked before its call.
template <class I, class Fn>
void Deliver(const Ref<SceneObject>& target, Fn&& call) {
    SceneObject* o = target.get();
    if (!o || !o->activeInHierarchy()) return;
    const HandlerList<I> handlers(*o);
    handlers.ForEach([&](const typename HandlerList<I>::Entry& e) {
        if (Component* c = e.ref.get(); c && IsActiveHandler(*c)) call(*e.handler);
    });
}
}  // namespace

EventSystem::EventSystem(StageHost& stages, InputState& input) : stages_(stages) {
    // The input's latching stage was registered before this one, so events are latched when read.
    stageId_ = stages_.AddStage(FrameStage::Input, [this, &input] {
        if (input.frameEvents().empty()) return;
        batch_.assign(input.frameEvents().begin(), input.frameEvents().end());  // handlers may inject more
        for (const PointerEvent& e : batch_) ProcessEvent(e);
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
    if (d.delta == Vector2{}) return;
    // A moving finger sends one drag a frame to the same handlers: they are looked up once.
    Press& press = it->second;
    SceneObject* o = press.dragTarget.get();
    if (!o || !o->activeInHierarchy()) return;
    if (press.dragHandlersAt != Component::membershipVersion()) {
        press.dragHandlers.clear();
        for (const auto& c : o->components())
            if (c->IsAlive())
                if (IDragHandler* h = TagCast<IDragHandler>(c.get())) press.dragHandlers.emplace_back(Ref<Component>(c.get()), h);
        press.dragHandlersAt = Component::membershipVersion();
    }
    // As Deliver does: the handlers as they stood before the first call, each re-checked before its
    // own. They are copied first, since a call may end the press (and free its list).
    const PointerEventData data = d;
    auto deliver = [&](const Ref<Component>& ref, IDragHandler* handler) {
        if (Component* c = ref.get(); c && IsActiveHandler(*c)) handler->OnDrag(data);
    };
    if (press.dragHandlers.size() == 1) {
        const auto one = press.dragHandlers.front();
        deliver(one.first, one.second);
        return;
    }
    const auto handlers = press.dragHandlers;
    for (const auto& [ref, handler] : handlers) deliver(ref, handler);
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
