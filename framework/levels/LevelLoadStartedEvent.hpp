// LevelLoadStartedEvent: published by the level loader when a load begins, before anything is unloaded.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Events {

// Announces a load with the indices it will lead to, worked out by LevelLoader before its Prepare
// step runs. The after values are still a plan: the loader's own counters change only once loading
// and cleanup finish, and an exception in between means that no completed event follows.
class LevelLoadStartedEvent {
public:
    LevelLoadStartedEvent(int32_t currentLevelIndexBeforeLoad, int32_t currentLevelIndexAfterLoad, bool isReload,
                          int32_t virtualLevelIndexBeforeLoad, int32_t virtualLevelIndexAfterLoad)
        : currentLevelIndexBeforeLoad_(currentLevelIndexBeforeLoad), currentLevelIndexAfterLoad_(currentLevelIndexAfterLoad),
          isReload_(isReload), virtualLevelIndexBeforeLoad_(virtualLevelIndexBeforeLoad),
          virtualLevelIndexAfterLoad_(virtualLevelIndexAfterLoad) {}

    int32_t CurrentLevelIndexBeforeLoad() const { return currentLevelIndexBeforeLoad_; }
    // Already brought into range by the loader: a request for 7 with 5 levels arrives as 2.
    int32_t CurrentLevelIndexAfterLoad() const { return currentLevelIndexAfterLoad_; }
    bool IsReload() const { return isReload_; }
    int32_t VirtualLevelIndexBeforeLoad() const { return virtualLevelIndexBeforeLoad_; }
    // Keeps rising where the level index wraps: with 3 levels played in order, going from level 2
    // to level 0 can take it from 2 to 3.
    int32_t VirtualLevelIndexAfterLoad() const { return virtualLevelIndexAfterLoad_; }

private:
    int32_t currentLevelIndexBeforeLoad_;
    int32_t currentLevelIndexAfterLoad_;
    bool isReload_;
    int32_t virtualLevelIndexBeforeLoad_;
    int32_t virtualLevelIndexAfterLoad_;
};
VORLAND_TYPE_NAME(LevelLoadStartedEvent)
VORLAND_MEMBERS(LevelLoadStartedEvent, CurrentLevelIndexBeforeLoad, CurrentLevelIndexAfterLoad, IsReload, VirtualLevelIndexBeforeLoad, VirtualLevelIndexAfterLoad)

}  // namespace Vorland::Tessel::Common::LevelManagement::Events
