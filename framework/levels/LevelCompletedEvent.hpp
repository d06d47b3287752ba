// LevelCompletedEvent: published by the progression manager for every handled level result.
#pragma once
#include <cstdint>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Events {

class LevelCompletedEvent {
public:
    LevelCompletedEvent(int32_t levelIndex, int32_t virtualLevelIndex, bool isSuccess, int32_t score)
        : levelIndex_(levelIndex), virtualLevelIndex_(virtualLevelIndex), isSuccess_(isSuccess), score_(score) {}

    int32_t LevelIndex() const { return levelIndex_; }
    int32_t VirtualLevelIndex() const { return virtualLevelIndex_; }
    bool IsSuccess() const { return isSuccess_; }
    // The score the caller passed; the framework only forwards it.
    int32_t Score() const { return score_; }

private:
    int32_t levelIndex_;
    int32_t virtualLevelIndex_;
    bool isSuccess_;
    int32_t score_;
};
VORLAND_TYPE_NAME(LevelCompletedEvent)
VORLAND_MEMBERS(LevelCompletedEvent, LevelIndex, VirtualLevelIndex, IsSuccess, Score)

}  // namespace Vorland::Tessel::Common::LevelManagement::Events
