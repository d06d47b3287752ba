// NavGrid: a coarse walkability grid over a level's ground, from its static solid colliders, and
// shortest paths on it, so the autoplayer walks around walls and obstacles instead of into them.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/math/Vector3.hpp"
#include "engine/physics/Bounds.hpp"

namespace Vorland::Game {

class NavGrid {
public:
    // Cells of `cell` metres over the XZ extent of `extent` (coarser when the extent is huge); a cell
    // is blocked when its centre lies within `clearance` of one of the `obstacles` (the walker's
    // radius plus a margin). An extent that is not finite leaves the grid empty.
    void Build(const Vorland::Engine::Bounds& extent, const std::vector<Vorland::Engine::Bounds>& obstacles, float clearance, float cell = 0.5f);
    bool empty() const { return width_ == 0; }
    bool Blocked(Vorland::Engine::Vector3 p) const;
    // No blocked cell along the straight segment (on the ground plane).
    bool LineClear(Vorland::Engine::Vector3 a, Vorland::Engine::Vector3 b) const;
    // Waypoints from `from` to `to`, the first being the next corner to walk to and the last `to`
    // itself; straight stretches are merged. Empty when no path exists. A start or goal inside a
    // blocked cell (touching a wall) starts at the nearest free cell; a goal in one (food beside an
    // obstacle) is reached from the first free cell within 2 m of it. Positions that are not
    // numbers give no path; positions off the grid count as blocked.
    std::vector<Vorland::Engine::Vector3> FindPath(Vorland::Engine::Vector3 from, Vorland::Engine::Vector3 to) const;

private:
    int Index(int x, int z) const { return z * width_ + x; }
    bool CellOf(Vorland::Engine::Vector3 p, int& x, int& z) const;
    Vorland::Engine::Vector3 Centre(int x, int z) const;
    int NearestFree(int x, int z) const;

    float cell_ = 0.5f, originX_ = 0, originZ_ = 0;
    int width_ = 0, depth_ = 0;
    std::vector<uint8_t> blocked_;
};

}  // namespace Vorland::Game
