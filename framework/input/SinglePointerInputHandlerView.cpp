// SinglePointerInputHandlerView: the single-pointer filter.
#include "framework/input/SinglePointerInputHandlerView.hpp"

namespace Vorland::Common::Input {

void SinglePointerInputHandlerView::OnPointerDown(const Engine::PointerEventData& eventData) {
    if (Input()) return;
    // Stored before the hook runs, so Input() is already true inside OnSinglePointerDown.
    _pointerId = eventData.pointerId;
    OnSinglePointerDown(eventData);
}

void SinglePointerInputHandlerView::OnDrag(const Engine::PointerEventData& eventData) {
    if (Input() && eventData.pointerId == _pointerId) OnSinglePointerDrag(eventData);
}

void SinglePointerInputHandlerView::OnPointerUp(const Engine::PointerEventData& eventData) {
    if (!Input() || eventData.pointerId != _pointerId) return;
    _pointerId = NullPointerID;
    OnSinglePointerUp(eventData);
}

void SinglePointerInputHandlerView::OnDeactivate() {
    if (!Input()) return;
    Engine::PointerEventData release;
    // The id must match the tracked one, or OnPointerUp would drop this release. Going through
    // OnPointerUp clears the tracking first, so a second deactivation returns early.
    release.pointerId = _pointerId;
    OnPointerUp(release);
}

}  // namespace Vorland::Common::Input
