// DestroyOnInit: the warning, then the requested destruction; and its designer-data type.
#include "framework/utility/DestroyOnInit.hpp"
#include <string>
#include "engine/app/Log.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Tessel::Common::Utility {

// Reached through whichever InitActionBehaviour handler matches actionTime, which the constructor
// presets to FirstFrame.
void DestroyOnInit::PerformAction() {
    Engine::SceneObject& target = sceneObject();
    // The name goes into a local string first, so the warning can be written before either kind of
    // destruction begins.
    const std::string name = target.name();
    if (immediate) {
        Engine::Log::Warning("DestroyOnInit: calling DestroyImmediate on " + name + " sceneObject.");
        // The target is the object this component belongs to, so nothing after this call may touch
        // a member.
        Engine::Object::DestroyImmediate(&target);
    } else {
        Engine::Log::Warning("DestroyOnInit: calling Destroy on " + name + " sceneObject.");
        Engine::Object::Destroy(&target);
    }
}

// actionTime is inherited from InitActionBehaviour but registered here beside immediate.
VORLAND_REGISTER_TYPE(Engine::RegisterType<DestroyOnInit>("Vorland.Tessel.Common.Utility.DestroyOnInit")
                          .Field("actionTime", &DestroyOnInit::actionTime)
                          .Field("immediate", &DestroyOnInit::immediate));

}  // namespace Vorland::Tessel::Common::Utility
