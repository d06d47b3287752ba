// The follow rig's step: exponential approach to target + offset, then the look-at turn.
#include "engine/animation/FollowCameraRig.hpp"
#include <cmath>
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
    Aim();
}

void FollowCameraRig::Aim() {
    if (!lookAt) return;
    Vector3 d = lookAt->position() - transform().position();
    if (d.sqrMagnitude() > 1e-12f) transform().setRotation(Quaternion::LookRotation(d));
}

}  // namespace Vorland::Engine
