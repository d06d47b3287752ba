// SnapshotExtensions: snapshot capture and writing, partial moves, and the tweens towards a snapshot.
#include "framework/motion/SnapshotExtensions.hpp"
#include "engine/tween/Tweens.hpp"
#include "framework/motion/SpaceCheck.hpp"
#include "framework/utility/TransformExtensions.hpp"

namespace Vorland::Tessel::Common::Snapshotting::SnapshotExtensions {

using namespace Engine;
namespace Ext = Utility::Extensions;

// Free functions that carry poses between transforms and snapshots. Captures and writes are handed
// straight to Snapshot, partial moves go to the transform extensions, and tweens go to Tweens or,
// for a whole pose, to a SnapshotTweenBuilder. A space argument here only selects the world or the
// local operation: Position() and Rotation() are passed on unconverted. The space used for moving
// must therefore match the one the snapshot was captured in, or local numbers are applied as world
// ones.
Snapshot TakeSnapshot(const Transform& transform, Space positionGetSpace, Space rotationGetSpace, Space scaleGetSpace) {
    return Snapshot(transform, positionGetSpace, rotationGetSpace, scaleGetSpace);
}
Snapshot TakeSnapshot(const Transform& transform, Space getSpace, bool getLocalScale) { return Snapshot(transform, getSpace, getLocalScale); }

// One space serves both position and rotation. The overload below takes a space for each, for a
// snapshot whose two parts were captured differently.
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace, bool setPosition, bool setRotation, bool setLocalScale) {
    snapshot.SetTransform(transform, setSpace, setPosition, setRotation, setLocalScale);
}
void SetFromSnapshot(Transform& transform, const Snapshot& snapshot, bool setPosition, Space positionSetSpace, bool setRotation,
                     Space rotationSetSpace, bool setLocalScale) {
    snapshot.SetTransform(transform, setPosition, positionSetSpace, setRotation, rotationSetSpace, setLocalScale);
}
void SetPositionFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace) { snapshot.SetTransformPosition(transform, setSpace); }
void SetRotationFromSnapshot(Transform& transform, const Snapshot& snapshot, Space setSpace) { snapshot.SetTransformRotation(transform, setSpace); }
void SetLocalScaleFromSnapshot(Transform& transform, const Snapshot& snapshot) { snapshot.SetTransformLocalScale(transform); }

// The start is the transform's current value, not a remembered one, so repeated calls close in on
// the target without covering equal steps: with t = 0.25 from x = 0 towards 10, the first call
// gives 2.5 and the second 4.375.
Vector3 LerpPosition(Transform& transform, const Snapshot& target, float t, Space space) {
    switch (space) {
        case Space::World: return Ext::LerpPosition(transform, target.Position(), t);
        case Space::Local: return Ext::LerpLocalPosition(transform, target.Position(), t);
    }
    // Reached only by a value cast from outside the enum. Both cases return, so nothing has been
    // written when this throws.
    throw BadSpace("space", space);
}

Quaternion SlerpRotation(Transform& transform, const Snapshot& target, float t, Space space) {
    switch (space) {
        case Space::World: return Ext::SlerpRotation(transform, target.Rotation(), t);
        case Space::Local: return Ext::SlerpLocalRotation(transform, target.Rotation(), t);
    }
    throw BadSpace("space", space);
}

// No space parameter: Scale() is applied as a local scale even if the snapshot holds one read in
// world space. A stored world scale of 4 under a parent scaled by 2 would end up as 8 in the
// world.
Vector3 LerpLocalScale(Transform& transform, const Snapshot& target, float t) { return Ext::LerpLocalScale(transform, target.Scale(), t); }

void Lerp(Transform& transform, const Snapshot& target, float t, Space space, bool lerpPosition, bool slerpRotation, bool lerpLocalScale) {
    // The eight arguments select the other overload, so this does not recurse.
    Lerp(transform, target, t, lerpPosition, space, slerpRotation, space, lerpLocalScale);
}

void Lerp(Transform& transform, const Snapshot& target, float t, bool lerpPosition, Space positionSpace, bool slerpRotation, Space rotationSpace,
          bool lerpLocalScale) {
    if (lerpPosition) LerpPosition(transform, target, t, positionSpace);
    // The rotation space is looked at only here, after the position has been written, and not at
    // all when slerpRotation is false; a bad space for a part that is switched off goes unnoticed.
    if (slerpRotation) SlerpRotation(transform, target, t, rotationSpace);
    if (lerpLocalScale) LerpLocalScale(transform, target, t);
}

Tween DOMove(Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return Tweens::Move(target, snapshot.Position(), duration, snapping);
}
Tween DOLocalMove(Transform& target, const Snapshot& snapshot, float duration, bool snapping) {
    return Tweens::LocalMove(target, snapshot.Position(), duration, snapping);
}
Tween DOOrientPosition(Transform& target, const Snapshot& snapshot, Space space, float duration, bool snapping) {
    // Local and World differ only in which tween receives the same Position() numbers, so pass the
    // space the snapshot's position was captured in.
    switch (space) {
        case Space::Local: return DOLocalMove(target, snapshot, duration, snapping);
        case Space::World: return DOMove(target, snapshot, duration, snapping);
    }
    throw BadSpace("space", space);
}
Tween DORotateQuaternion(Transform& target, const Snapshot& snapshot, float duration) { return Tweens::Rotate(target, snapshot.Rotation(), duration); }
Tween DOLocalRotateQuaternion(Transform& target, const Snapshot& snapshot, float duration) {
    return Tweens::LocalRotate(target, snapshot.Rotation(), duration);
}
Tween DOOrientRotation(Transform& target, const Snapshot& snapshot, Space space, float duration) {
    switch (space) {
        case Space::Local: return DOLocalRotateQuaternion(target, snapshot, duration);
        case Space::World: return DORotateQuaternion(target, snapshot, duration);
    }
    throw BadSpace("space", space);
}
Tween DOScale(Transform& target, const Snapshot& snapshot, float duration) { return Tweens::Scale(target, snapshot.Scale(), duration); }
Tween DOOrientScale(Transform& target, const Snapshot& snapshot, float duration) { return DOScale(target, snapshot, duration); }

// The DOOrient forms create no tween themselves; nothing moves until Build is called on the
// returned builder.
SnapshotTweenBuilder DOOrient(Transform& target, const Snapshot& snapshot) { return SnapshotTweenBuilder(target, snapshot); }
SnapshotTweenBuilder DOOrient(Transform& target, const Snapshot& snapshot, float duration) { return SnapshotTweenBuilder(target, snapshot, duration); }
// The config is shared, not copied: changing the duration through this builder changes it for
// every other holder. A null one is accepted here and throws only at the first config setter or at
// Build.
SnapshotTweenBuilder DOOrient(Transform& target, const Snapshot& snapshot, std::shared_ptr<SnapshotTweenConfig> config) {
    return SnapshotTweenBuilder(target, snapshot, std::move(config));
}

}  // namespace Vorland::Tessel::Common::Snapshotting::SnapshotExtensions
