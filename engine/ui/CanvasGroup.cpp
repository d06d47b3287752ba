// CanvasGroup: combining nested groups.
#include "engine/ui/CanvasGroup.hpp"
#include <vector>
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine {

CanvasGroupState CanvasGroupState::Through(const SceneObject& object) const {
    CanvasGroupState s = *this;
    for (CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled()) continue;
        // Discards what came from above and from earlier groups on this same object, before this
        // group's own values apply: an outer alpha of 0.5 and an own alpha of 0.8 give 0.8, not
        // 0.4.
        if (g->ignoreParentGroups) s = CanvasGroupState{};
        s.alpha *= Mathf::Clamp01(g->alpha);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

CanvasGroupState CanvasGroupState::Of(const SceneObject& object) {
    std::vector<const SceneObject*> chain;
    // Collected from the object up but applied in reverse, root first, because a reset in Through
    // must drop the outer groups and keep the inner ones.
    for (const SceneObject* s = &object; s; s = s->transform().parent() ? &s->transform().parent()->sceneObject() : nullptr) chain.push_back(s);
    CanvasGroupState st;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) st = st.Through(**it);
    return st;
}

}  // namespace Vorland::Engine
