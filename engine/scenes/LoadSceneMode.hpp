// LoadSceneMode: whether a scene load replaces the loaded scenes or joins them.
#pragma once
#include "engine/assets/EnumNames.hpp"

namespace Vorland::Engine {

enum class LoadSceneMode {
    Single = 0,    // every loaded scene goes (objects kept across scenes stay); the new one becomes active
    Additive = 1,  // the new scene joins the loaded ones; the active scene stays
};
VORLAND_ENUM_NAMES(LoadSceneMode, {"Single", LoadSceneMode::Single}, {"Additive", LoadSceneMode::Additive})

}  // namespace Vorland::Engine
