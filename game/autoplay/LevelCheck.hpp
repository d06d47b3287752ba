// LevelCheck: levels that cannot be won, found before anyone plays them (--check-data).
#pragma once
#include <string>
#include <vector>

namespace Vorland::Engine {
class AssetDatabase;
}

namespace Vorland::Game {

// Builds every level scene of the module registry's scene level database (nothing of it runs) and
// refuses, one line each naming the level's file and the object: a character whose collider has no
// size; food outside the field or below its floor; food with no trigger to touch; food the
// character can never reach past the level's fixed obstacles (the autoplayer's walkability grid,
// at the character's own radius); food no number of size or capacity upgrades makes edible; and a
// level whose own food cannot pay for the upgrades that food needs (the shop's prices, starting
// from an empty purse as every level after a win does).
//
// It refuses only what is sure: an obstacle is a solid collider with no body whose object and
// parents carry nothing but engine parts (a gate or a moving blocker of the game's own is not one),
// and food that a level's own parts might move or reveal is judged where it starts.
std::vector<std::string> CheckLevelsCanBeWon(Vorland::Engine::AssetDatabase& db);

}  // namespace Vorland::Game
