// SplashSceneLoadBehaviour: which scene the splash sequence loads when it ends.
#pragma once
#include <cstdint>
#include "engine/assets/EnumNames.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::SplashScreen {

enum class SplashSceneLoadBehaviour : int32_t {
    Disabled = 0,                // load no scene
    SceneWithBuildIndexOne = 1,  // the scene at position 1 of the build's scene list
    CustomScene = 2,             // the scene of SceneToLoad
};
VORLAND_ENUM_NAMES(SplashSceneLoadBehaviour, {"Disabled", SplashSceneLoadBehaviour::Disabled},
                   {"SceneWithBuildIndexOne", SplashSceneLoadBehaviour::SceneWithBuildIndexOne},
                   {"CustomScene", SplashSceneLoadBehaviour::CustomScene})
VORLAND_TYPE_NAME(SplashSceneLoadBehaviour)

}  // namespace Vorland::Tessel::Common::SplashScreen
