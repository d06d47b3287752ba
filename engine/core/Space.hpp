// Space: the two transform spaces a pose can be read or written in (a 32-bit enumeration).
#pragma once
#include <cstdint>
#include "engine/core/EnumNames.hpp"

namespace Vorland::Engine {

// World is the scene's space; Local is relative to the parent (the scene for a root object).
// Callers that take a Space reject any other value.
enum class Space : int32_t { World = 0, Local = 1 };
VORLAND_ENUM_NAMES(Space, {"World", Space::World}, {"Local", Space::Local});

}  // namespace Vorland::Engine
