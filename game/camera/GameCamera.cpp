// The camera back-off, depth-texture switch and indicator arrow; registration of the game's module.
#include "game/camera/GameCamera.hpp"
#include <cmath>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "game/core/Bus.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// Registers the behaviours and the config module under string names, then implements the
// behaviours. Each size upgrade event moves the follow camera further back, the depth switch makes
// sure a camera exists and sets a flag on it, and the arrow is turned towards its target every
// frame.
VORLAND_REGISTER_TYPE(RegisterType<Camera>("Vorland.Game.Camera").Field("vcam", &Camera::vcam));
VORLAND_REGISTER_TYPE(RegisterType<EnableDepthBuffer>("Vorland.Game.EnableDepthBuffer"));
VORLAND_REGISTER_TYPE(RegisterType<ArrowRotateScript>("Vorland.Game.ArrowRotateScript").Field("target", &ArrowRotateScript::target));
VORLAND_REGISTER_TYPE(RegisterType<Core::GameConfig>("Vorland.Game.Core.GameConfig"));

void Camera::OnActivate() { subscriptions_ += Subscribe<&Camera::OnChangeSize>(this); }
void Camera::OnDeactivate() { subscriptions_.Clear(); }

// Starts from the current offset, so upgrades accumulate: (0, 10, -8) becomes (0, 15, -14), then
// (0, 20, -20).
void Camera::OnChangeSize(Vorland::Engine::Object*, const ChangedSizeEvent&) {
    Vector3 o = vcam->FollowOffset();
    vcam->SetFollowOffset({o.x, o.y + 5.0f, o.z + -6.0f});
}

void EnableDepthBuffer::OnCreate() {
    // The component requires a camera on its own object.
    if (!sceneObject().GetComponent<Vorland::Engine::Camera>()) sceneObject().AddComponent<Vorland::Engine::Camera>();
}

void EnableDepthBuffer::Set() {
    if (!cam) cam = Ref<Vorland::Engine::Camera>(sceneObject().GetComponent<Vorland::Engine::Camera>());
    // OR keeps whichever other depth modes are already set.
    cam->depthTextureMode |= DepthTextureMode::Depth;
}

void ArrowRotateScript::OnFrame() {
    Vector3 d = target->position() - transform().position();
    // Height is ignored. A target straight along +x gives 90 - 180 = -90 degrees about the forward
    // axis.
    float angle = std::atan2(d.x, d.z) * 57.29578f - 180.0f;
    transform().setLocalRotation(Quaternion::AngleAxis(angle, Vector3::forward()));
}

}  // namespace Vorland::Game
