// Button: a clickable UI control with click listeners, an interactable flag and state tints.
//
// A click (press and release over the button) raises onClick when the button is interactable:
// its own flag on and every canvas group above allowing interaction. The tint of the current state
// (normal, pressed while a pointer holds it, disabled when not interactable) is multiplied into
// the target graphic's colour; without a target set, the graphic on the button's own object.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/ui/EventList.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace Vorland::Engine {

class Button final : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    EventList onClick;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // The button's own flag (designer-set); IsInteractable also asks the canvas groups above.
    bool interactable = true;
    // Sets the flag and shows its tint at once (a plain write shows it at the frame's end).
    void SetInteractable(bool on);
    // The own flag and every canvas group above.
    bool IsInteractable() const;
    bool isPressed() const { return pressedBy_ != kNoPointer; }

    // Raises onClick as a click would (when interactable); for code and headless drivers.
    void Click();

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

protected:
    void OnActivate() override { ApplyTint(); }
    void OnDeactivate() override;
    void OnLateFrame() override { ApplyTint(); }

private:
    static constexpr int kNoPointer = -2147483647 - 1;
    void ApplyTint();
    Graphic* Target() const;
    int pressedBy_ = kNoPointer;
};

}  // namespace Vorland::Engine
