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
}

void FollowCameraRig::OnLateFrame() {
    if (!follow) return;
    Vector3 wanted = follow->position() + followOffset;
    float dt = Time::deltaTime();
    if (damping <= 0 || !std::isfinite(damping)) {
        transform().setPosition(wanted);
    } else {
        float k = 1.0f - std::exp(-dt / damping);
        transform().setPosition(Vector3::LerpUnclamped(transform().position(), wanted, k));
    }
}

void FollowCameraRig::Aim() {
    if (!lookAt) return;
    Vector3 d = lookAt->position() + lookAtOffset - transform().position();
    if (!(d.sqrMagnitude() > 1e-12f) || !std::isfinite(d.sqrMagnitude())) return;
    Quaternion look = Quaternion::LookRotation(d);
    // Raise the view so the aimed point sits below the centre by the asked fraction.
    const float h = std::isfinite(screenHeight) && screenHeight > 0 && screenHeight < 1 ? screenHeight : 0.5f;
    float fov = 60.0f;
    if (const auto* cam = GetComponent<Camera>()) fov = std::isfinite(cam->fieldOfView) ? Mathf::Clamp(cam->fieldOfView, 1.0f, 179.0f) : 60.0f;
    const float tanHalf = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    const float raise = std::atan((0.5f - h) * 2.0f * tanHalf) * Mathf::Rad2Deg;
    transform().setRotation(look * Quaternion::Euler(-raise, 0, 0));
}

}  // namespace Vorland::Engine
