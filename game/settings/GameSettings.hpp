// GameSettings: the player's switches for sound, music and vibration, kept in the store beside
// the game's own keys. A key that was never written reads as "on", so a new player hears the
// game; switching off stores 0 and switching on stores 1.
#pragma once
#include <string>
#include "framework/prefs/PlayerPrefsEntries.hpp"

namespace Vorland::Game {

class GameSettings {
public:
    enum class Switch { Sound, Music, Vibration };

    static bool Get(Switch s);
    static void Set(Switch s, bool on);
    static bool Sound() { return Get(Switch::Sound); }
    static bool Music() { return Get(Switch::Music); }
    static bool Vibration() { return Get(Switch::Vibration); }
    // The store key of a switch ("Vorland.Game__Sound", "Vorland.Game__Music", "Vorland.Game__Vibration").
    static const std::string& Key(Switch s);

private:
    static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool& Entry(Switch s);
};

}  // namespace Vorland::Game
