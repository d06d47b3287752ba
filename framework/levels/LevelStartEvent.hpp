// LevelStartEvent: published by the game when play of a level begins.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common {

struct LevelStartEvent {
    LevelStartEvent(int32_t levelIndex, int32_t virtualLevelIndex) : LevelIndex(levelIndex), VirtualIndex(virtualLevelIndex) {}

    // The active loader's CurrentLevelIndex and VirtualCurrentLevelIndex at the moment of the call,
    // read through the LevelServiceLocator (its errors when no loader is registered).
    static LevelStartEvent CurrentLevel();

    const int32_t LevelIndex;
    const int32_t VirtualIndex;
};
VORLAND_TYPE_NAME(LevelStartEvent)
VORLAND_MEMBERS(LevelStartEvent, CurrentLevel, LevelIndex, VirtualIndex)

}  // namespace Vorland::Tessel::Common
