// PromptHeadroom: keeps a world prompt's panel above the character's head at every size. The
// prompt's canvas keeps its own height (it only follows the character on the ground); this moves
// the panel inside that canvas so that the panel's lower edge stays `clearance` above the top of
// `head` (its position plus headHeight times its world scale), however the character and the
// panel have grown. It runs in the late-frame moment, after the frame's scale tweens.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Game {

class PromptHeadroom : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Transform> head;
    // Height of the head's top in the head object's own units.
    float headHeight = 1.8f;
    // World units between the head's top and the panel's lower edge.
    float clearance = 0.3f;

    // Places the panel now (also done every late frame).
    void Place();

protected:
    void OnLateFrame() override { Place(); }
};

VORLAND_TYPE_NAME(PromptHeadroom)

}  // namespace Vorland::Game
