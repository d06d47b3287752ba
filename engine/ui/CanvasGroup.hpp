// CanvasGroup: alpha, interactability and pointer blocking for a UI element and everything below it.
//
// Groups nest multiplicatively: the effective alpha is the product of the alphas of the enabled
// groups from the element up to the canvas (or up to a group that ignores its parents); an element
// is interactable, and can be hit by the pointer, only when every such group allows it.
// Alpha does not affect hit testing: a group at alpha 0 still blocks unless blocksRaycasts is off.
#pragma once
#include "engine/core/Component.hpp"

namespace Vorland::Engine {

class SceneObject;

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The combined effect of the groups above (and on) an object.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Applies the enabled groups on this object (used while walking down a UI tree).
    CanvasGroupState Through(const SceneObject& object) const;
    // Walks up from the object to the root.
    static CanvasGroupState Of(const SceneObject& object);
};

}  // namespace Vorland::Engine
