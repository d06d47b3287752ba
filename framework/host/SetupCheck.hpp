// SetupCheck: what the framework's start-up needs of the designer data, found before the start.
#pragma once
#include <string>
#include <vector>

namespace Vorland::Engine {
class AssetDatabase;
}

namespace Vorland::Tessel::Common::Host {

// The start-up's needs that a trial build of each file cannot see: the module registry exists
// (once) under a Resources folder, lists the level service locator before the level loader and the
// progression manager, and lists a level loader; every level database in it lists levels; no scene
// of the build list holds the level-start component twice. Each finding is one line naming the file
// (and the JSON pointer where there is one) in the words of the designer data. Files that cannot be
// read at all are left to the data check, which names them already.
std::vector<std::string> CheckGameSetup(Vorland::Engine::AssetDatabase& db);

}  // namespace Vorland::Tessel::Common::Host
