// LoadSceneMode and UnloadSceneOptions: how a scene load treats the loaded scenes, and how an unload goes.
#pragma once
#include "engine/core/EnumNames.hpp"

namespace Vorland::Engine {

enum class LoadSceneMode {
    Single = 0,    // every loaded scene goes (objects kept across scenes stay); the new one becomes active
    Additive = 1,  // the new scene joins the loaded ones; the active scene stays
};
VORLAND_ENUM_NAMES(LoadSceneMode, {"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive})

// Every object of an unloaded scene is destroyed either way (a scene owns all of its objects); the
// option is accepted so that callers can state that they want the embedded objects gone too.
enum class UnloadSceneOptions {
    None = 0,
    UnloadAllEmbeddedSceneObjects = 1,
};
VORLAND_ENUM_NAMES(UnloadSceneOptions, {"None", UnloadSceneOptions::None},
                   {"UnloadAllEmbeddedSceneObjects", UnloadSceneOptions::UnloadAllEmbeddedSceneObjects})

}  // namespace Vorland::Engine
