// Cameras: the list of active cameras and the choice of the main one.
#include "engine/animation/Camera.hpp"
#include <algorithm>
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

namespace {
std::vector<Camera*>& Active() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

Camera::~Camera() { std::erase(Active(), this); }

void Camera::OnActivate() {
    if (std::find(Active().begin(), Active().end(), this) == Active().end()) Active().push_back(this);
}

void Camera::OnDeactivate() { std::erase(Active(), this); }

const std::vector<Camera*>& Camera::allCameras() { return Active(); }

Camera* Camera::main() {
    for (Camera* c : Active())
        if (c->IsAlive() && c->CompareTag("MainCamera")) return c;
    for (Camera* c : Active())
        if (c->IsAlive()) return c;
    return nullptr;
}

}  // namespace Vorland::Engine
