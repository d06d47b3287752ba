// LevelLoadCompletedEvent: published by the level loader once the new level stands and the counters hold their new values.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"
#include <string>
#include "framework/levels/LevelName.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Events {

// Carries the outcome of a finished load as values fixed at construction, so listeners get a
// before and after picture that later loads cannot alter. LevelLoader emits it after storing the
// new indices but before clearing its loading flag, so a listener that asks for another load is
// refused. The level name is built once in the constructor and handed out by reference, which is
// valid only while the event lives.
class LevelLoadCompletedEvent {
public:
    // `CurrentLevelNameAfterLoad` is Utils::GetLevelName(currentLevelIndexAfterLoad).
    LevelLoadCompletedEvent(int32_t currentLevelIndexBeforeLoad, int32_t currentLevelIndexAfterLoad, bool isReload,
                            int32_t virtualLevelIndexBeforeLoad, int32_t virtualLevelIndexAfterLoad)
        : currentLevelIndexBeforeLoad_(currentLevelIndexBeforeLoad), currentLevelIndexAfterLoad_(currentLevelIndexAfterLoad),
          isReload_(isReload), virtualLevelIndexBeforeLoad_(virtualLevelIndexBeforeLoad),
          virtualLevelIndexAfterLoad_(virtualLevelIndexAfterLoad),
          currentLevelNameAfterLoad_(Utility::Utils::GetLevelName(currentLevelIndexAfterLoad)) {}

    // It is -1 for the first load, the loader's starting value.
    int32_t CurrentLevelIndexBeforeLoad() const { return currentLevelIndexBeforeLoad_; }
    int32_t CurrentLevelIndexAfterLoad() const { return currentLevelIndexAfterLoad_; }
    // A reload leaves the virtual index unchanged, so both virtual values are then equal.
    bool IsReload() const { return isReload_; }
    int32_t VirtualLevelIndexBeforeLoad() const { return virtualLevelIndexBeforeLoad_; }
    // One more than the value before for a new level, for example 4 then 5, unless the counter
    // already stands at the 32-bit maximum.
    int32_t VirtualLevelIndexAfterLoad() const { return virtualLevelIndexAfterLoad_; }
    const std::string& CurrentLevelNameAfterLoad() const { return currentLevelNameAfterLoad_; }

private:
    int32_t currentLevelIndexBeforeLoad_;
    int32_t currentLevelIndexAfterLoad_;
    bool isReload_;
    int32_t virtualLevelIndexBeforeLoad_;
    int32_t virtualLevelIndexAfterLoad_;
    std::string currentLevelNameAfterLoad_;
};
VORLAND_TYPE_NAME(LevelLoadCompletedEvent)
VORLAND_MEMBERS(LevelLoadCompletedEvent, CurrentLevelIndexBeforeLoad, CurrentLevelIndexAfterLoad, IsReload, VirtualLevelIndexBeforeLoad, VirtualLevelIndexAfterLoad,
                 CurrentLevelNameAfterLoad)

}  // namespace Vorland::Tessel::Common::LevelManagement::Events
