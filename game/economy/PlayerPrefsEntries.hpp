// The game's stored preferences: the coin balance under the plain key "Coin", and whether a
// recorded win still owes the next level its fresh start at 0 coins.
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
    // Set when a level's win is recorded, cleared when a level starts from 0 (the win menu's
    // button, or the next level entered some other way: a reload, a restart of the program).
    static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool& FreshStartOwed() {
        static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool entry("CoinFreshStartOwed");
        return entry;
    }
};

}  // namespace Vorland::Game
