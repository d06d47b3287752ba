// RunnerDemoPlayerController: the sample drag listener; steers its transform sideways between two
// limits, the way a runner game steers its character.
//
// The drag since the press moves a target x (inputSensitivity world units per inch) from the x the
// object had when the press began; the object eases towards the target every frame. Reaching a
// limit re-anchors the drag there, so dragging back moves away from the limit at once.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"
#include "framework/input/ISingleDragInputListener.hpp"
#include "framework/input/SinglePointerDragHandlerView.hpp"

namespace Vorland::Common::Input::Demo::Drag {

class RunnerDemoPlayerController : public Engine::Behaviour, public ISingleDragInputListener {
public:
    // Designer-set. The drag source; it must be set (registration at creation fails otherwise).
    Engine::Ref<SinglePointerDragHandlerView> singlePointerDragHandlerView;
    // World units of sideways movement per inch of drag.
    float inputSensitivity = 5.5f;
    // Catch-up rate towards the target, per second.
    float lerpSpeed = 12.0f;
    // x = lowest, y = highest allowed world x.
    Engine::Vector2 platformLimits{-4.5f, 4.5f};

    void OnInputStart() override;
    void OnDrag(Engine::Vector2 cumulativeDrag) override;
    void OnInputEnd() override {}
    void UpdatePivots(float posX, float dragX);

    float pivotPosX() const { return _pivotPosX; }
    float pivotDragX() const { return _pivotDragX; }
    float targetPosX() const { return _targetPosX; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    float _pivotPosX = 0;
    float _pivotDragX = 0;
    float _targetPosX = 0;
};

}  // namespace Vorland::Common::Input::Demo::Drag
