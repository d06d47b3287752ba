// NavGrid: a coarse walkability grid over a level's ground, from its static solid colliders, and
// shortest paths on it, so the autoplayer walks around walls and obstacles instead of into them.
#pragma once
#include <array>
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
    // A* from the start cell to the goal (the goal cell, or any free cell within reach of `to`
    // when that cell is blocked); the result goes to the front of recent_.
    void Search(int start, int goalCell, bool goalBlocked, Vorland::Engine::Vector3 to) const;

    float cell_ = 0.5f, originX_ = 0, originZ_ = 0;
    int width_ = 0, depth_ = 0;
    std::vector<uint8_t> blocked_;
    // The last few searches' cells, most recent first, each reused while its start cell, its goal
    // (the goal cell, or the exact goal when that cell is blocked) and the blocked cells (Build)
    // stay the same: the same search would find the same cells. Only the straightening from the
    // exact positions is redone. A walker going to and fro between two goals meets both here.
    struct LastSearch {
        bool valid = false;
        int start = -1, goalCell = -1;
        float goalX = 0, goalZ = 0;
        bool found = false;
        std::vector<int> cells;  // from the cell after the start to the goal
    };
    mutable std::array<LastSearch, 4> recent_;
    // The blocked cells with a ring of blocked cells around the grid (rows of width_ + 2), which
    // the search walks without bounds tests.
    std::vector<uint8_t> walls_;
    // The search's working storage, kept between searches (by cell of walls_): a cell's cost and
    // predecessor count only when its stamp is the current search's, so no search clears the
    // whole grid; and the goal's per-column and per-row figures.
    struct Node {
        uint32_t stamp = 0;
        float cost = 0;
        int came = -1;
    };
    mutable std::vector<Node> nodes_;
    mutable std::vector<std::pair<float, int>> open_;
    mutable std::vector<float> colOff_, rowOff_, colH_, rowH_;
    mutable std::vector<Vorland::Engine::Vector3> centres_;  // the path's cell centres, to be pulled straight
    mutable uint32_t search_ = 0;
};

}  // namespace Vorland::Game
