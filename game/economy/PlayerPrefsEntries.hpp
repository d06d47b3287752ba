// The game's one stored preference: the coin balance under the plain key "Coin".
#pragma once
#include "framework/prefs/PlayerPrefsEntries.hpp"

namespace Vorland::Game {

class PlayerPrefsEntries {
public:
    // Created at the first use; a missing key reads as 0.
    static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryInt& Coin() {
        static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryInt entry("Coin");
        return entry;
    }
};

}  // namespace Vorland::Game
