// Extensions: the transform helpers.
#include "framework/utility/TransformExtensions.hpp"
#include "engine/math/Mathf.hpp"
#include "framework/utility/NumericExtensions.hpp"
#include "framework/utility/VectorExtensions.hpp"

namespace Vorland::Tessel::Common::Utility::Extensions {

using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;

// Changes a transform by reading its current value, computing a new one and writing it back
// through the setter. The single-axis setters replace one component of the vector just read, the
// moves towards zero go through the local ones, and the position and scale interpolations share
// one clamped Lerp. No progress is kept between calls: the transform itself is the only state.
void SetLocalPosX(Transform& t, float x) { t.setLocalPosition(WithX(t.localPosition(), x)); }
void SetLocalPosY(Transform& t, float y) { t.setLocalPosition(WithY(t.localPosition(), y)); }
void SetLocalPosZ(Transform& t, float z) { t.setLocalPosition(WithZ(t.localPosition(), z)); }
void SetWorldPosX(Transform& t, float x) { t.setPosition(WithX(t.position(), x)); }
void SetWorldPosY(Transform& t, float y) { t.setPosition(WithY(t.position(), y)); }
void SetWorldPosZ(Transform& t, float z) { t.setPosition(WithZ(t.position(), z)); }

void MoveLocalXTowardsZero(Transform& t, float delta) { SetLocalPosX(t, MoveTowardsZero(t.localPosition().x, delta)); }
void MoveLocalYTowardsZero(Transform& t, float delta) { SetLocalPosY(t, MoveTowardsZero(t.localPosition().y, delta)); }
void MoveLocalZTowardsZero(Transform& t, float delta) { SetLocalPosZ(t, MoveTowardsZero(t.localPosition().z, delta)); }

namespace {
Vector3 Lerp(Vector3 p, Vector3 target, float t) {
    // Clamping keeps the result from overshooting: from 2 to 10, t = 0.25 gives 2 + 8 * 0.25 = 4,
    // and t = 1.5 counts as 1 and gives 10.
    const float c = Engine::Mathf::Clamp01(t);
    return {p.x + (target.x - p.x) * c, p.y + (target.y - p.y) * c, p.z + (target.z - p.z) * c};
}
}  // namespace

Vector3 LerpPosition(Transform& transform, Vector3 target, float t) {
    // The start is the current position, not a remembered one, so repeated calls with t = 0.5 ease
    // in: from 0 towards 8 they give 4, 6, then 7.
    const Vector3 p = Lerp(transform.position(), target, t);
    transform.setPosition(p);
    return p;
}
Vector3 LerpLocalPosition(Transform& transform, Vector3 target, float t) {
    const Vector3 p = Lerp(transform.localPosition(), target, t);
    transform.setLocalPosition(p);
    return p;
}
Vector3 LerpLocalScale(Transform& transform, Vector3 target, float t) {
    const Vector3 s = Lerp(transform.localScale(), target, t);
    transform.setLocalScale(s);
    return s;
}
Quaternion SlerpRotation(Transform& transform, Quaternion target, float t) {
    const Quaternion q = Quaternion::Slerp(transform.rotation(), target, t);
    transform.setRotation(q);
    return q;
}
Quaternion SlerpLocalRotation(Transform& transform, Quaternion target, float t) {
    const Quaternion q = Quaternion::Slerp(transform.localRotation(), target, t);
    transform.setLocalRotation(q);
    return q;
}

// Under a moved or turned parent this leaves a non-zero local pose, unlike ResetLocalPosRot.
// Neither sets the scale.
void ResetWorldPosRot(Transform& t) {
    t.setPosition(Vector3::zero());
    t.setRotation(Quaternion::identity());
}
void ResetLocalPosRot(Transform& t) {
    t.setLocalPosition(Vector3::zero());
    t.setLocalRotation(Quaternion::identity());
}

}  // namespace Vorland::Tessel::Common::Utility::Extensions
