// Button: click handling and tints.
#include "engine/ui/Button.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace Vorland::Engine {

// Switching off also forgets the holding pointer, so its later release no longer matches in
// OnPointerUp, and switching on again shows normalColor.
void Button::SetInteractable(bool on) {
    interactable = on;
    if (!on) pressedBy_ = kNoPointer;
    ApplyTint();
}

bool Button::IsInteractable() const { return interactable && CanvasGroupState::Of(sceneObject()).interactable; }

void Button::Click() {
    if (isActiveAndEnabled() && IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& e) {
    // The first pointer keeps the press: a second one going down meanwhile is ignored, and its
    // release fails the id test in OnPointerUp.
    if (!IsInteractable() || isPressed()) return;
    pressedBy_ = e.pointerId;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
    if (e.pointerId != pressedBy_) return;
    pressedBy_ = kNoPointer;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::OnDeactivate() {
    pressedBy_ = kNoPointer;
    ApplyTint();
}

Graphic* Button::Target() const {
    if (targetGraphic) return targetGraphic.get();
    // A reference that was set but no longer resolves gives null, so ApplyTint does nothing
    // instead of tinting the button's own graphic.
    return targetGraphic.IsEmpty() ? GetComponent<Graphic>() : nullptr;
}

void Button::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    g->setTint(!IsInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor);
}

}  // namespace Vorland::Engine
