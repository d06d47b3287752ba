// SnapshotExtensions: the transform side of snapshots: taking, setting, partial moves towards one,
// and the tweens towards one.
#pragma once
#include <memory>
#include "engine/tween/Tween.hpp"
#include "framework/motion/Snapshot.hpp"
#include "framework/motion/SnapshotTweenBuilder.hpp"

namespace Vorland::Tessel::Common::Snapshotting::SnapshotExtensions {

Snapshot TakeSnapshot(const Engine::Transform& transform, Engine::Space positionGetSpace, Engine::Space rotationGetSpace, Engine::Space scaleGetSpace);
Snapshot TakeSnapshot(const Engine::Transform& transform, Engine::Space getSpace, bool getLocalScale);

void SetFromSnapshot(Engine::Transform& transform, const Snapshot& snapshot, Engine::Space setSpace, bool setPosition, bool setRotation, bool setLocalScale);
void SetFromSnapshot(Engine::Transform& transform, const Snapshot& snapshot, bool setPosition, Engine::Space positionSetSpace, bool setRotation,
                     Engine::Space rotationSetSpace, bool setLocalScale);
void SetPositionFromSnapshot(Engine::Transform& transform, const Snapshot& snapshot, Engine::Space setSpace);
void SetRotationFromSnapshot(Engine::Transform& transform, const Snapshot& snapshot, Engine::Space setSpace);
void SetLocalScaleFromSnapshot(Engine::Transform& transform, const Snapshot& snapshot);

// Part of the way (t clamped to [0, 1]) towards the target's part, written back and returned. A bad
// space throws ArgumentOutOfRangeException naming "space".
Engine::Vector3 LerpPosition(Engine::Transform& transform, const Snapshot& target, float t, Engine::Space space);
Engine::Quaternion SlerpRotation(Engine::Transform& transform, const Snapshot& target, float t, Engine::Space space);
Engine::Vector3 LerpLocalScale(Engine::Transform& transform, const Snapshot& target, float t);
// Position, then rotation, then local scale, each when asked; steps done before a failing one stay.
void Lerp(Engine::Transform& transform, const Snapshot& target, float t, Engine::Space space, bool lerpPosition, bool slerpRotation, bool lerpLocalScale);
void Lerp(Engine::Transform& transform, const Snapshot& target, float t, bool lerpPosition, Engine::Space positionSpace, bool slerpRotation,
          Engine::Space rotationSpace, bool lerpLocalScale);

// Single tweens towards the snapshot's parts (easing and playing are the caller's; durations in
// seconds). The orient forms take a space; any other than World or Local throws
// ArgumentOutOfRangeException naming "space" before a tween is made.
Engine::Tween DOMove(Engine::Transform& target, const Snapshot& snapshot, float duration, bool snapping);
Engine::Tween DOLocalMove(Engine::Transform& target, const Snapshot& snapshot, float duration, bool snapping);
Engine::Tween DOOrientPosition(Engine::Transform& target, const Snapshot& snapshot, Engine::Space space, float duration, bool snapping);
Engine::Tween DORotateQuaternion(Engine::Transform& target, const Snapshot& snapshot, float duration);
Engine::Tween DOLocalRotateQuaternion(Engine::Transform& target, const Snapshot& snapshot, float duration);
Engine::Tween DOOrientRotation(Engine::Transform& target, const Snapshot& snapshot, Engine::Space space, float duration);
Engine::Tween DOScale(Engine::Transform& target, const Snapshot& snapshot, float duration);
Engine::Tween DOOrientScale(Engine::Transform& target, const Snapshot& snapshot, float duration);
SnapshotTweenBuilder DOOrient(Engine::Transform& target, const Snapshot& snapshot);
SnapshotTweenBuilder DOOrient(Engine::Transform& target, const Snapshot& snapshot, float duration);
SnapshotTweenBuilder DOOrient(Engine::Transform& target, const Snapshot& snapshot, std::shared_ptr<SnapshotTweenConfig> config);

}  // namespace Vorland::Tessel::Common::Snapshotting::SnapshotExtensions
