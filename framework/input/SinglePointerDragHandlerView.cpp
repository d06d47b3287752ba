// SinglePointerDragHandlerView: cumulative drag and broadcasting.
#include "framework/input/SinglePointerDragHandlerView.hpp"
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/ui/Screen.hpp"

namespace Vorland::Common::Input {

using Engine::PointerEventData;
using Engine::Vector2;

void SinglePointerDragHandlerView::AddListener(ISingleDragInputListener* listener) {
    if (!listener) throw Engine::ArgumentException("SinglePointerDragHandlerView: cannot add an absent listener (Parameter 'listener')");
    // A listener that joins mid-press gets its start here, because the broadcast made at pointer
    // down has already gone out.
    if (Input()) listener->OnInputStart();
    Entry e;
    e.listener = listener;
    // Only engine objects can be watched for destruction; any other listener counts as alive until
    // removed, so it must be removed before it dies.
    if (auto* o = dynamic_cast<Engine::Object*>(listener)) {
        e.life = Engine::Ref<Engine::Object>(o);
        e.isObject = true;
    }
    _listeners.push_back(std::move(e));
}

void SinglePointerDragHandlerView::RemoveListener(ISingleDragInputListener* listener) {
    if (!listener) throw Engine::ArgumentException("SinglePointerDragHandlerView: cannot remove an absent listener (Parameter 'listener')");
    // Sent before the search, so a listener that is not in the list gets it too.
    if (Input()) listener->OnInputEnd();
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
        if (it->listener == listener) {
            _listeners.erase(it);
            return;
        }
}

// At 160 dots per inch, a press at (100, 200) now at (420, 200) gives (2, 0).
Vector2 SinglePointerDragHandlerView::CumulativeDrag(const PointerEventData& eventData) {
    float dpi = Engine::Screen::dpi();
    if (!(dpi > 0) || !std::isfinite(dpi)) dpi = FallbackDpi;
    return (eventData.position - eventData.pressPosition) / dpi;
}

// The bounds test covers a list that shrank during a callback. Erasing at i shifts only the
// entries above it, which a downward walk has already passed.
ISingleDragInputListener* SinglePointerDragHandlerView::At(size_t i) {
    if (i >= _listeners.size()) return nullptr;
    if (_listeners[i].Alive()) return _listeners[i].listener;
    _listeners.erase(_listeners.begin() + static_cast<std::ptrdiff_t>(i));
    return nullptr;
}

template <class Fn>
void SinglePointerDragHandlerView::Broadcast(Fn&& notify) {
    // With three listeners, the one at 2 may remove itself and the walk still meets 1 and 0 next.
    for (size_t i = _listeners.size(); i-- > 0;)
        if (ISingleDragInputListener* l = At(i)) notify(*l, i);
}

void SinglePointerDragHandlerView::OnSinglePointerDown(const PointerEventData&) {
    Broadcast([](ISingleDragInputListener& l, size_t) { l.OnInputStart(); });
}

void SinglePointerDragHandlerView::OnSinglePointerDrag(const PointerEventData& eventData) {
    const Vector2 drag = CumulativeDrag(eventData);
    Broadcast([&](ISingleDragInputListener& l, size_t) { l.OnDrag(drag); });
}

void SinglePointerDragHandlerView::OnSinglePointerUp(const PointerEventData& eventData) {
    const Vector2 drag = CumulativeDrag(eventData);
    Broadcast([&](ISingleDragInputListener& l, size_t i) {
        // A copy, because OnDrag may change the list and leave another entry, or none, at i.
        // Tracking is already reset, so a RemoveListener call made in OnDrag sends no end of its
        // own; the one below does.
        const Entry kept = _listeners[i];
        l.OnDrag(drag);
        if (kept.Alive()) l.OnInputEnd();  // OnDrag may have destroyed it
    });
}

VORLAND_REGISTER_TYPE(Engine::RegisterType<SinglePointerDragHandlerView>("Vorland.Common.Input.SinglePointerDragHandlerView"));

}  // namespace Vorland::Common::Input
