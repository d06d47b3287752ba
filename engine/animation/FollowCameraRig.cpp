// The follow rig's step: exponential approach of the position to target + offset; the direction
// is fixed once at the snap.
#include "engine/animation/FollowCameraRig.hpp"
#include <cmath>
#include "engine/animation/Camera.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Mathf.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

void FollowCameraRig::SnapToTarget() {
    if (!follow) return;
    transform().setPosition(follow->position() + followOffset);
    Aim();
    retilt_ = false;
}

void FollowCameraRig::OnLateFrame() {
    if (!follow) return;
    Vector3 wanted = follow->position() + followOffset;
    float dt = Time::deltaTime();
    const bool rigid = damping <= 0 || !std::isfinite(damping);
    const float k = rigid ? 1.0f : 1.0f - std::exp(-dt / damping);
    transform().setPosition(rigid ? wanted : Vector3::LerpUnclamped(transform().position(), wanted, k));
    if (!retilt_ || !lookAt) return;
    // The tilt the rig will want once it has reached the new offset, with the heading it has.
    Quaternion aim;
    if (!AimFrom(wanted, aim)) {
        retilt_ = false;
        return;
    }
    const Vector3 f = transform().forward();
    const Vector3 a = aim * Vector3::forward();
    const float heading = std::atan2(f.x, f.z);
    const float pitchNow = std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z));
    const float pitchWanted = std::atan2(-a.y, std::sqrt(a.x * a.x + a.z * a.z));
    const float pitch = rigid ? pitchWanted : pitchNow + (pitchWanted - pitchNow) * k;
    transform().setRotation(Quaternion::Euler(pitch * Mathf::Rad2Deg, heading * Mathf::Rad2Deg, 0));
    if (std::fabs(pitchWanted - pitch) < 1e-5f) retilt_ = false;
}

void FollowCameraRig::Aim() {
    Quaternion q;
    if (AimFrom(transform().position(), q)) transform().setRotation(q);
}

bool FollowCameraRig::AimFrom(Vector3 from, Quaternion& out) const {
    if (!lookAt) return false;
    Vector3 d = lookAt->position() + lookAtOffset - from;
    if (!(d.sqrMagnitude() > 1e-12f) || !std::isfinite(d.sqrMagnitude())) return false;
    Quaternion look = Quaternion::LookRotation(d);
    // Raise the view so the aimed point sits below the centre by the asked fraction.
    const float h = std::isfinite(screenHeight) && screenHeight > 0 && screenHeight < 1 ? screenHeight : 0.5f;
    float fov = 60.0f;
    if (const auto* cam = GetComponent<Camera>()) fov = std::isfinite(cam->fieldOfView) ? Mathf::Clamp(cam->fieldOfView, 1.0f, 179.0f) : 60.0f;
    const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    const float raise = std::atan((0.5f - h) * 2.0f * tanHalf) * Mathf::Rad2Deg;
    out = look * Quaternion::Euler(-raise, 0, 0);
    return true;
}

}  // namespace Vorland::Engine
