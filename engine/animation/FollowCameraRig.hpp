// FollowCameraRig: keeps its own transform at a world-space follow offset from a followed object,
// with damping on the position only. The viewing direction is fixed: the rig's own rotation, or,
// with a look-at target, the direction chosen once when the rig snaps to its target (at its first
// frame), so that the target sits at `screenHeight` of the view. Its heading is never turned
// afterwards: drags keep matching the screen however the followed object moves. A changed offset
// moves the rig and, with a look-at target, tilts it (about its own sideways axis only, with the
// rig's damping) until the target sits at `screenHeight` again: a camera that backs off upwards
// keeps the character where it was on the screen. It moves in the late-frame moment, after the
// frame's movement and tweens.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace Vorland::Engine {

class FollowCameraRig : public Behaviour {
public:
    // The object to follow; nothing moves while it is empty or destroyed.
    Ref<Transform> follow;
    // What the fixed direction is aimed at when the rig snaps (often the followed object); empty
    // keeps the rig's own rotation.
    Ref<Transform> lookAt;
    // Added to the look-at target's position when aiming (the middle of a character, not its feet).
    Vector3 lookAtOffset{0, 0, 0};
    // Where the aimed point sits on the view, as a fraction of its height from the bottom (0.5 is
    // the centre); values outside (0, 1) read as 0.5. Needs a Camera on the same object for its
    // field of view; without one the point is centred.
    float screenHeight = 0.5f;
    // World-space offset from the followed object's position to the rig.
    Vector3 followOffset{0, 8, -10};
    // Seconds to close about 63% of the gap to the wanted position (0 = rigid, no lag).
    float damping = 0.2f;

    Vector3 FollowOffset() const { return followOffset; }
    // Takes effect from the next late frame, reached with the rig's damping; the heading stays and
    // the tilt follows (see above).
    void SetFollowOffset(Vector3 offset) {
        followOffset = offset;
        retilt_ = true;
    }
    // Puts the rig at its wanted position at once (no damping) and, with a look-at target, fixes
    // its direction from there.
    void SnapToTarget();

protected:
    void OnFirstFrame() override { SnapToTarget(); }
    void OnLateFrame() override;

private:
    // The rotation that puts the look-at target at `screenHeight` from `from`.
    bool AimFrom(Vector3 from, Quaternion& out) const;
    void Aim();
    bool retilt_ = false;
};

}  // namespace Vorland::Engine
