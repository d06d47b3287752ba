// LevelStartEvent: the record of the level being started, built from the active loader.
#include "framework/levels/LevelStartEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

namespace Vorland::Tessel::Common {

LevelStartEvent LevelStartEvent::CurrentLevel() {
    const auto& loader = LevelManagement::LevelServiceLocator::Instance().ActiveLoader();
    return LevelStartEvent(loader.CurrentLevelIndex(), loader.VirtualCurrentLevelIndex());
}

}  // namespace Vorland::Tessel::Common
