// The pointer events of the UI event system: their data and the handler interfaces.
//
// A component receives an event by implementing the interface; the event system finds handlers on
// the topmost element under the pointer or, failing that, on its nearest ancestor that has one.
// Only active and enabled components receive events.
#pragma once
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

// Positions in screen pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // where the pointer is now
    Vector2 pressPosition;  // where it went down
    Vector2 delta;          // movement since the previous event of this pointer
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Every movement of a pressed pointer, delivered to the drag handler found at the press.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

// The release of a pointer, delivered to the pointer-down handler's element found at the press,
// wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// A press and a release over the same element, after the pointer-up.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace Vorland::Engine
