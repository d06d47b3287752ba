// GameSettings: three boolean entries, on unless stored off.
#include "game/settings/GameSettings.hpp"

namespace Vorland::Game {

using Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryBool;

const std::string& GameSettings::Key(Switch s) {
    // Order must follow Switch: Music casts to 1 and picks the second string.
    static const std::string keys[] = {"Vorland.Game__Sound", "Vorland.Game__Music", "Vorland.Game__Vibration"};
    return keys[static_cast<int>(s)];
}

PlayerPrefsEntryBool& GameSettings::Entry(Switch s) {
    // Built on the first call, then shared by Get and Set; same order as Switch.
    static PlayerPrefsEntryBool entries[] = {PlayerPrefsEntryBool(Key(Switch::Sound)), PlayerPrefsEntryBool(Key(Switch::Music)),
                                             PlayerPrefsEntryBool(Key(Switch::Vibration))};
    return entries[static_cast<int>(s)];
}

bool GameSettings::Get(Switch s) {
    PlayerPrefsEntryBool& e = Entry(s);
    // A stored off gives !true || false, which is false; with nothing stored, Value() is not
    // called.
    return !e.HasValue() || e.Value();
}

void GameSettings::Set(Switch s, bool on) { Entry(s).SetValue(on); }

}  // namespace Vorland::Game
