// PromptHeadroom: the panel's place in its world canvas from the head's top.
#include "game/zones/PromptHeadroom.hpp"
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

VORLAND_REGISTER_TYPE(RegisterType<PromptHeadroom>("Vorland.Game.PromptHeadroom")
                          .Field("head", &PromptHeadroom::head)
                          .Field("headHeight", &PromptHeadroom::headHeight, Between(0, 1000))
                          .Field("clearance", &PromptHeadroom::clearance, Between(-1000, 1000)));

void PromptHeadroom::Place() {
    if (!head) return;
    auto* rect = GetComponent<RectTransform>();
    const Transform* parent = transform().parent();
    const Canvas* canvas = parent ? parent->sceneObject().GetComponent<Canvas>() : nullptr;
    if (!rect || !canvas) return;
    // How far up the world one canvas unit of the canvas's y axis goes (the canvas may lean back).
    const Vector3 origin = canvas->CanvasToWorld({0, 0});
    const float rise = canvas->CanvasToWorld({0, 1}).y - origin.y;
    if (!(rise > 1e-6f) || !std::isfinite(rise)) return;
    const float top = head->position().y + headHeight * head->lossyScale().y;
    const float bottom = (top + clearance - origin.y) / rise;  // canvas units
    const float height = rect->sizeDelta.y * std::fabs(transform().localScale().y);
    const float y = bottom + rect->pivot.y * height;
    if (std::isfinite(y)) rect->anchoredPosition.y = y;
}

}  // namespace Vorland::Game
