// SinglePointerInputHandlerView: a UI input surface that locks onto the first pointer down and
// ignores every other pointer until that one is released.
//
// Place it on a UI element that takes pointer hits (usually a full-screen, transparent image).
// Derived views override the three protected operations; they see only the tracked pointer's
// events. A pointer-up of the tracked pointer resets the tracking before OnSinglePointerUp runs,
// so the view already reports no input during it. Deactivating the view while a pointer is
// tracked ends the press with a release carrying only the pointer id (positions zero).
#pragma once
#include <cstdint>
#include <limits>
#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace Vorland::Common::Input {

class SinglePointerInputHandlerView : public Engine::Behaviour,
                                      public Engine::IPointerDownHandler,
                                      public Engine::IDragHandler,
                                      public Engine::IPointerUpHandler {
public:
    // No pointer tracked; real pointer ids never take this value.
    static constexpr int32_t NullPointerID = std::numeric_limits<int32_t>::min();

    // True while a pointer is tracked.
    bool Input() const { return _pointerId != NullPointerID; }

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnDrag(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

protected:
    SinglePointerInputHandlerView() = default;

    virtual void OnSinglePointerDown(const Engine::PointerEventData& /*eventData*/) {}
    virtual void OnSinglePointerDrag(const Engine::PointerEventData& /*eventData*/) {}
    virtual void OnSinglePointerUp(const Engine::PointerEventData& /*eventData*/) {}

    void OnDeactivate() override;

private:
    int32_t _pointerId = NullPointerID;
};

}  // namespace Vorland::Common::Input
