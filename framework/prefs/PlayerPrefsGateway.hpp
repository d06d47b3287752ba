// PlayerPrefsGateway: the framework's own preference entries, grouped by the area that uses them.
#pragma once
#include "framework/prefs/PlayerPrefsEntries.hpp"

namespace Vorland::Tessel::Common::Core {

struct PlayerPrefsGateway {
    // Level progress kept by the level loader and the progression manager. The three entries are
    // created together on first use, in this order, and live for the whole run.
    struct LevelManagement {
        static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulLevelIndex();
        static const PlayerPrefsUtils::PlayerPrefsEntryBool& DidCompleteAtLeastOnce();
        static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulVirtualLevelIndex();
    };
};

}  // namespace Vorland::Tessel::Common::Core
