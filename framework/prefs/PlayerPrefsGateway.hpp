// PlayerPrefsGateway: the framework's own preference entries, grouped by the area that uses them.
#pragma once
#include <string>
#include <string_view>
#include "framework/prefs/PlayerPrefsEntries.hpp"

namespace Vorland::Tessel::Common::Core {

struct PlayerPrefsGateway {
    // Level progress kept by the level loader and the progression manager. The three entries are
    // created together on first use, in this order, and live for the whole run.
    struct LevelManagement {
        static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulLevelIndex();
        static const PlayerPrefsUtils::PlayerPrefsEntryBool& DidCompleteAtLeastOnce();
        static const PlayerPrefsUtils::PlayerPrefsEntryInt& LastSuccessfulVirtualLevelIndex();

        // The start of the three keys: the framework's "Vorland.Tessel.Common__" unless a game
        // chose its own before the entries were first used. Choosing another one once they exist
        // throws std::logic_error (they live for the run); an empty prefix, or one over 200 bytes
        // or with control characters, throws std::invalid_argument.
        static void UseKeyPrefix(std::string_view prefix);
        static std::string KeyPrefix();
    };
};

}  // namespace Vorland::Tessel::Common::Core
