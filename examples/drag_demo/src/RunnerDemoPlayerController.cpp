// RunnerDemoPlayerController: drag to sideways target, and easing towards it.
#include "RunnerDemoPlayerController.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Common::Input::Demo::Drag {

using Engine::Vector2;
using Engine::Vector3;

void RunnerDemoPlayerController::OnCreate() {
    // Without this the target would be 0, and the object would drift to world x 0 before any drag.
    _targetPosX = transform().position().x;
    singlePointerDragHandlerView->AddListener(this);
}

void RunnerDemoPlayerController::OnInputStart() {
    // The anchor is where the object is now, not where it was heading. The old target stays until
    // the first OnDrag, so a press alone does not stop the easing.
    _pivotPosX = transform().position().x;
    _pivotDragX = 0;
}

void RunnerDemoPlayerController::OnDrag(Vector2 cumulativeDrag) {
    const float candidate = _pivotPosX + (cumulativeDrag.x - _pivotDragX) * inputSensitivity;
    if (candidate < platformLimits.x) {
        // With the defaults and a press at x 0, one inch gives 5.5, so the target stops at 4.5 and
        // the pivots become 4.5 and 1. Dragging back to 0.8 inch then gives 4.5 - 0.2 * 5.5 = 3.4;
        // with the old pivots it would be 4.4.
        UpdatePivots(platformLimits.x, cumulativeDrag.x);
        _targetPosX = platformLimits.x;
    } else if (candidate > platformLimits.y) {
        UpdatePivots(platformLimits.y, cumulativeDrag.x);
        _targetPosX = platformLimits.y;
    } else {
        _targetPosX = candidate;
    }
}

void RunnerDemoPlayerController::UpdatePivots(float posX, float dragX) {
    _pivotPosX = posX;
    _pivotDragX = dragX;
}

void RunnerDemoPlayerController::OnFrame() {
    Vector3 p = transform().position();
    // The share of the remaining gap closed this frame: 12 per second at 1/60 s gives 0.2. The
    // clamp makes a long frame land on the target instead of overshooting it.
    const float k = Engine::Mathf::Clamp01(lerpSpeed * Engine::Time::deltaTime());
    p.x = p.x + (_targetPosX - p.x) * k;
    transform().setPosition(p);
}

VORLAND_REGISTER_TYPE(Engine::RegisterType<RunnerDemoPlayerController>("Vorland.Common.Input.Demo.Drag.RunnerDemoPlayerController")
                          .Field("singlePointerDragHandlerView", &RunnerDemoPlayerController::singlePointerDragHandlerView)
                          .Field("inputSensitivity", &RunnerDemoPlayerController::inputSensitivity, Engine::Between(0, 1e4))
                          .Field("lerpSpeed", &RunnerDemoPlayerController::lerpSpeed, Engine::Between(0, 1e4))
                          .Field("platformLimits", &RunnerDemoPlayerController::platformLimits, Engine::Between(-1e5, 1e5)));

}  // namespace Vorland::Common::Input::Demo::Drag
