// PlayerPrefsGateway: the level-progress entries on the framework's persistent keys.
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include "framework/modules/Constants.hpp"

namespace Vorland::Tessel::Common::Core {

namespace {
struct LevelManagementEntries {
    PlayerPrefsUtils::PlayerPrefsEntryInt lastSuccessfulLevelIndex{Constants::PlayerPrefsKeys::LastSuccessfulLevelIndex};
    PlayerPrefsUtils::PlayerPrefsEntryBool didCompleteAtLeastOnce{Constants::PlayerPrefsKeys::DidCompleteAtLeastOnce};
    PlayerPrefsUtils::PlayerPrefsEntryInt lastSuccessfulVirtualLevelIndex{Constants::PlayerPrefsKeys::LastSuccessfulVirtualLevelIndex};
};
const LevelManagementEntries& Entries() {
    static const LevelManagementEntries entries;
    return entries;
}
}  // namespace

const PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulLevelIndex() {
    return Entries().lastSuccessfulLevelIndex;
}
const PlayerPrefsUtils::PlayerPrefsEntryBool& PlayerPrefsGateway::LevelManagement::DidCompleteAtLeastOnce() {
    return Entries().didCompleteAtLeastOnce;
}
const PlayerPrefsUtils::PlayerPrefsEntryInt& PlayerPrefsGateway::LevelManagement::LastSuccessfulVirtualLevelIndex() {
    return Entries().lastSuccessfulVirtualLevelIndex;
}

}  // namespace Vorland::Tessel::Common::Core
