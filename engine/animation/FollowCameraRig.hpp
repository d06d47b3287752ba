// FollowCameraRig: keeps its own transform at a follow offset from a followed object, with damping,
// optionally turned to look at a target. It moves in the late-frame moment, after the frame's
// movement and tweens.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace Vorland::Engine {

class FollowCameraRig : public Behaviour {
public:
    // The object to follow; nothing moves while it is empty or destroyed.
    Ref<Transform> follow;
    // The object to look at (often the followed one); empty keeps the rig's own rotation.
    Ref<Transform> lookAt;
    // World-space offset from the followed object's position to the rig.
    Vector3 followOffset{0, 8, -10};
    // Seconds to close about 63% of the gap to the wanted position (0 = rigid, no lag).
    float damping = 0.2f;

    Vector3 FollowOffset() const { return followOffset; }
    // Takes effect from the next late frame, reached with the rig's damping.
    void SetFollowOffset(Vector3 offset) { followOffset = offset; }
    // Puts the rig at its wanted pose at once (no damping).
    void SnapToTarget();

protected:
    void OnFirstFrame() override { SnapToTarget(); }
    void OnLateFrame() override;

private:
    void Aim();
};

}  // namespace Vorland::Engine
