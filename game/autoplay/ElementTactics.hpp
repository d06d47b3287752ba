// ElementTactics: how the autoplayer meets the level elements, one small rule per element, kept
// apart from its core loop (eat, sell, buy): food behind a closed gate is left for later, golden
// food goes first, a feast bell, a magnet or a speed pad close to the way is worth a detour, and a roller
// coming close is stepped around.
#pragma once
#include <optional>
#include <vector>
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Game {

class Food;
class Player;

namespace ElementTactics {

// Drops the food that sits behind a gate still closed.
void DropLocked(std::vector<Food*>& foods);
// How many of the level's gates are open (the walking grid changes when one opens).
int OpenGates();
// The food to eat next among `edible` (not empty): the nearest, golden food counted nearer by its
// multiplier. The food chosen before (instance id `previous`, 0 for none) is kept while it is
// still edible: straight distances mislead in a maze, and two goals each behind a different turn
// would otherwise take turns and hold the character in place.
Food* Choose(const std::vector<Food*>& edible, Vorland::Engine::Vector3 me, int previous);
// A place worth passing on the way from `me` to `to`: an unrung feast bell or an unused magnet while
// there is food to eat, or a speed pad close by and ahead when the way is long and no burst is running.
std::optional<Vorland::Engine::Vector3> Detour(const Player& player, Vorland::Engine::Vector3 me, Vorland::Engine::Vector3 to, bool eating);
// The stick direction `dir` (unit, on the ground) bent away from a roller that is close and coming.
Vorland::Engine::Vector2 Dodge(Vorland::Engine::Vector3 me, Vorland::Engine::Vector2 dir);

}  // namespace ElementTactics
}  // namespace Vorland::Game
