// Extensions: single-component writes, moves towards zero, interpolation and resets of a transform's pose.
#pragma once
#include "engine/core/Transform.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

// Each reads what it needs from the transform before it writes.
void SetLocalPosX(Engine::Transform& t, float x);
void SetLocalPosY(Engine::Transform& t, float y);
void SetLocalPosZ(Engine::Transform& t, float z);
void SetWorldPosX(Engine::Transform& t, float x);
void SetWorldPosY(Engine::Transform& t, float y);
void SetWorldPosZ(Engine::Transform& t, float z);

// That local-position component c becomes MoveTowardsZero(c, delta).
void MoveLocalXTowardsZero(Engine::Transform& t, float delta);
void MoveLocalYTowardsZero(Engine::Transform& t, float delta);
void MoveLocalZTowardsZero(Engine::Transform& t, float delta);

// p + (target - p) * clamp01(t) per component, written back (also when unchanged); returns it.
Engine::Vector3 LerpPosition(Engine::Transform& transform, Engine::Vector3 target, float t);
Engine::Vector3 LerpLocalPosition(Engine::Transform& transform, Engine::Vector3 target, float t);
Engine::Vector3 LerpLocalScale(Engine::Transform& transform, Engine::Vector3 target, float t);
// Spherical interpolation from the current rotation by clamp01(t); returns the new rotation.
Engine::Quaternion SlerpRotation(Engine::Transform& transform, Engine::Quaternion target, float t);
Engine::Quaternion SlerpLocalRotation(Engine::Transform& transform, Engine::Quaternion target, float t);

// Position (0, 0, 0), then rotation identity.
void ResetWorldPosRot(Engine::Transform& t);
void ResetLocalPosRot(Engine::Transform& t);

}  // namespace Vorland::Tessel::Common::Utility::Extensions
