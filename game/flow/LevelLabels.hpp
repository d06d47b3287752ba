// Level labels: the level number as the player counts it, and the win title that marks the end of
// the designed levels.
#pragma once
#include <limits>
#include <string>
#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Game {

// Shows "LEVEL n" with n the loader's running (virtual) level count plus one, so the number keeps
// growing after the last designed level (LEVEL 21 follows LEVEL 20) and matches what the player
// has played, whichever level of the database is loaded.
class LevelNumberLabel : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Text> levelText;
    std::string prefix = "LEVEL ";

    // The number shown for a running level count (0 is the first level ever played); a count not
    // yet known (no level loaded, -1) shows as 1.
    static int DisplayNumber(int virtualLevelIndex) {
        if (virtualLevelIndex < 0) return 1;
        return virtualLevelIndex == std::numeric_limits<int>::max() ? virtualLevelIndex : virtualLevelIndex + 1;
    }

protected:
    // The loader sets its counters once the level's scene has loaded, after the label's activation,
    // so the label follows them every frame (and writes only when the number changes).
    void OnFrame() override;

private:
    int shown_ = -1;
};

// On the win screen: the usual title, or, when the level just won is the database's last one,
// the all-cleared title (the game then goes on in the loader's after-completion order).
class LevelCompleteTitle : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Text> title;
    std::string levelCompleteText = "LEVEL COMPLETE!";
    std::string allClearedText = "All levels cleared!";

    // Whether the level at `levelIndex` is the last of a database of `levelCount` levels.
    static bool IsLastLevel(int levelIndex, int levelCount) { return levelCount > 0 && levelIndex == levelCount - 1; }

protected:
    void OnActivate() override;
};

VORLAND_TYPE_NAME(LevelNumberLabel)
VORLAND_TYPE_NAME(LevelCompleteTitle)

}  // namespace Vorland::Game
