// SinglePointerDragHandlerView: turns the tracked pointer's movement into a cumulative drag in
// inches and broadcasts it to its listeners.
//
// The cumulative drag is (position - press position) / screen density: the finger's total travel
// since the press, not a per-event delta. When the platform reports no usable density (0, negative
// or not finite), FallbackDpi is used instead, so a drag never becomes infinite or NaN.
// Broadcasts walk the listeners from the last to the first, re-reading the list at each step, so
// a listener may remove itself while being notified. A release first reports a last drag taken at
// the release position, then ends the input; a release made by deactivation reports (0, 0).
// Listeners are referenced, not owned; a listener that is an engine object and has been destroyed
// without removing itself is skipped (and dropped from the list).
#pragma once
#include <vector>
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"
#include "framework/input/ISingleDragInputListener.hpp"
#include "framework/input/SinglePointerInputHandlerView.hpp"

namespace Vorland::Common::Input {

class SinglePointerDragHandlerView : public SinglePointerInputHandlerView {
public:
    // Dots per inch assumed when the screen reports none.
    static constexpr float FallbackDpi = 160.0f;

    SinglePointerDragHandlerView() = default;

    // While a pointer is tracked, first the listener's OnInputStart; then it is appended (a second
    // add lists it twice). An absent listener throws ArgumentException.
    void AddListener(ISingleDragInputListener* listener);
    // While a pointer is tracked, first the listener's OnInputEnd; then its first occurrence is
    // removed (nothing when it is not listed). An absent listener throws ArgumentException.
    void RemoveListener(ISingleDragInputListener* listener);
    size_t listenerCount() const { return _listeners.size(); }

    // The drag in inches from the press position to the current one.
    static Engine::Vector2 CumulativeDrag(const Engine::PointerEventData& eventData);

protected:
    void OnSinglePointerDown(const Engine::PointerEventData& eventData) override;
    void OnSinglePointerDrag(const Engine::PointerEventData& eventData) override;
    void OnSinglePointerUp(const Engine::PointerEventData& eventData) override;

private:
    struct Entry {
        ISingleDragInputListener* listener = nullptr;
        Engine::Ref<Engine::Object> life;  // set when the listener is an engine object
        bool isObject = false;
        bool Alive() const { return !isObject || static_cast<bool>(life); }
    };
    // The live listener at index i, or null (a dead one is dropped from the list).
    ISingleDragInputListener* At(size_t i);
    template <class Fn>
    void Broadcast(Fn&& notify);

    std::vector<Entry> _listeners;
};

}  // namespace Vorland::Common::Input
