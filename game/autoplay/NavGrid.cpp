// NavGrid: A* over 8-connected cells (no cutting of blocked corners), then the path pulled straight
// wherever the segment between two of its points stays clear.
#include "game/autoplay/NavGrid.hpp"
#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace Vorland::Game {

namespace {
// How far from a goal inside an obstacle's margin a free cell may be to count as reaching it (m).
constexpr float kGoalReach = 2.0f;
// A level larger than this many cells gets coarser cells instead of an ever larger grid.
constexpr double kMaxCells = 4.0e6;

// The whole-number part of a cell coordinate, clamped to [lo, hi] before the conversion so that a
// position far outside the grid (or not a number) never overflows it.
int ClampedFloor(float v, int lo, int hi) {
    if (!(v >= static_cast<float>(lo))) return lo;  // also NaN
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(std::floor(v));
}
}  // namespace

using Vorland::Engine::Bounds;
using Vorland::Engine::Vector3;

void NavGrid::Build(const Bounds& extent, const std::vector<Bounds>& obstacles, float clearance, float cell) {
    *this = NavGrid{};
    const Vector3 size = extent.size();
    if (!std::isfinite(size.x) || !std::isfinite(size.z) || !std::isfinite(extent.min().x) || !std::isfinite(extent.min().z) || !(cell > 0)) return;
    while (static_cast<double>(size.x / cell) * static_cast<double>(size.z / cell) > kMaxCells) cell *= 2;
    cell_ = cell;
    originX_ = extent.min().x;
    originZ_ = extent.min().z;
    width_ = std::max(1, static_cast<int>(std::ceil(size.x / cell)));
    depth_ = std::max(1, static_cast<int>(std::ceil(size.z / cell)));
    for (auto& r : recent_) r.valid = false;
    blocked_.assign(static_cast<size_t>(width_) * static_cast<size_t>(depth_), 0);
    for (const Bounds& b : obstacles) {
        const float x0 = b.min().x - clearance, x1 = b.max().x + clearance, z0 = b.min().z - clearance, z1 = b.max().z + clearance;
        const int cx0 = ClampedFloor((x0 - originX_) / cell, 0, width_ - 1), cx1 = ClampedFloor((x1 - originX_) / cell, -1, width_ - 1);
        const int cz0 = ClampedFloor((z0 - originZ_) / cell, 0, depth_ - 1), cz1 = ClampedFloor((z1 - originZ_) / cell, -1, depth_ - 1);
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) {
                const Vector3 c = Centre(x, z);
                if (c.x >= x0 && c.x <= x1 && c.z >= z0 && c.z <= z1) blocked_[static_cast<size_t>(Index(x, z))] = 1;
            }
    }
    const int pw = width_ + 2;
    walls_.assign(static_cast<size_t>(pw) * static_cast<size_t>(depth_ + 2), 1);
    for (int z = 0; z < depth_; ++z)
        std::copy_n(blocked_.begin() + Index(0, z), width_, walls_.begin() + (z + 1) * pw + 1);
}

Vector3 NavGrid::Centre(int x, int z) const {
    return {originX_ + (static_cast<float>(x) + 0.5f) * cell_, 0, originZ_ + (static_cast<float>(z) + 0.5f) * cell_};
}

bool NavGrid::CellOf(Vector3 p, int& x, int& z) const {
    x = ClampedFloor((p.x - originX_) / cell_, -1, width_);
    z = ClampedFloor((p.z - originZ_) / cell_, -1, depth_);
    return x >= 0 && z >= 0 && x < width_ && z < depth_;
}

bool NavGrid::Blocked(Vector3 p) const {
    int x, z;
    return !CellOf(p, x, z) || blocked_[static_cast<size_t>(Index(x, z))] != 0;
}

bool NavGrid::LineClear(Vector3 a, Vector3 b) const {
    if (empty()) return true;
    // Walks the cells the segment crosses, one step per cell boundary (a grid traversal), so the
    // cost is the number of cells passed, with no cell skipped at a corner.
    const float inv = 1.0f / cell_;
    const float ax = (a.x - originX_) * inv, az = (a.z - originZ_) * inv, bx = (b.x - originX_) * inv, bz = (b.z - originZ_) * inv;
    if (!std::isfinite(ax) || !std::isfinite(az) || !std::isfinite(bx) || !std::isfinite(bz)) return false;
    // Off the grid counts as blocked, so an end beyond it is never reached: clamping it just
    // outside keeps the walk short.
    int x = ClampedFloor(ax, -1, width_), z = ClampedFloor(az, -1, depth_);
    const int ex = ClampedFloor(bx, -1, width_), ez = ClampedFloor(bz, -1, depth_);
    const float dx = bx - ax, dz = bz - az;
    const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
    const float tdx = dx != 0 ? std::fabs(1.0f / dx) : std::numeric_limits<float>::infinity();
    const float tdz = dz != 0 ? std::fabs(1.0f / dz) : std::numeric_limits<float>::infinity();
    float tx = dx != 0 ? (sx > 0 ? (static_cast<float>(x) + 1 - ax) : (ax - static_cast<float>(x))) * tdx : std::numeric_limits<float>::infinity();
    float tz = dz != 0 ? (sz > 0 ? (static_cast<float>(z) + 1 - az) : (az - static_cast<float>(z))) * tdz : std::numeric_limits<float>::infinity();
    // On the walls map, whose ring stands for "off the grid": the walk stops at the first cell
    // off the grid, so it never leaves the ring.
    const int pw = width_ + 2;
    const uint8_t* wall = walls_.data();
    int at = (z + 1) * pw + x + 1;
    for (int guard = std::abs(ex - x) + std::abs(ez - z) + 2; guard > 0; --guard) {
        if (wall[at]) return false;
        if (x == ex && z == ez) return true;
        if (tx < tz) {
            x += sx;
            at += sx;
            tx += tdx;
        } else {
            z += sz;
            at += sz * pw;
            tz += tdz;
        }
    }
    return true;
}

int NavGrid::NearestFree(int x0, int z0) const {
    // Rings of growing radius around the cell; the first free cell found is near enough.
    for (int r = 0; r < std::max(width_, depth_); ++r)
        for (int z = z0 - r; z <= z0 + r; ++z)
            for (int x = x0 - r; x <= x0 + r; ++x) {
                if (std::max(std::abs(x - x0), std::abs(z - z0)) != r || x < 0 || z < 0 || x >= width_ || z >= depth_) continue;
                if (!blocked_[static_cast<size_t>(Index(x, z))]) return Index(x, z);
            }
    return -1;
}

void NavGrid::Search(int start, int goalCell, bool goalBlocked, Vector3 to) const {
    // The search runs on the walls map: the grid with a ring of blocked cells around it, so a
    // neighbour needs no bounds test. Its cells are numbered row by row like the grid's, so two
    // cells compare in the same order in both, and the open list breaks ties the same way.
    const int pw = width_ + 2;
    auto padded = [&](int i) { return (i / width_ + 1) * pw + i % width_ + 1; };
    auto unpadded = [&](int p) { return (p / pw - 1) * width_ + p % pw - 1; };
    const float reach = goalBlocked ? kGoalReach : 0.0f;
    // Per column and per row: the offset of the cells' centres from the goal, and the octile
    // heuristic's terms (in cells), so each cell's figures are two look-ups.
    colOff_.resize(static_cast<size_t>(width_));
    rowOff_.resize(static_cast<size_t>(depth_));
    colH_.resize(static_cast<size_t>(width_));
    rowH_.resize(static_cast<size_t>(depth_));
    for (int x = 0; x < width_; ++x) {
        colOff_[static_cast<size_t>(x)] = Centre(x, 0).x - to.x;
        colH_[static_cast<size_t>(x)] = std::fabs(Centre(x, 0).x - to.x) / cell_;
    }
    for (int z = 0; z < depth_; ++z) {
        rowOff_[static_cast<size_t>(z)] = Centre(0, z).z - to.z;
        rowH_[static_cast<size_t>(z)] = std::fabs(Centre(0, z).z - to.z) / cell_;
    }
    const int goalPadded = padded(goalCell);
    auto atGoal = [&](int p, int x, int z) {
        if (!goalBlocked) return p == goalPadded;
        const float ox = colOff_[static_cast<size_t>(x)], oz = rowOff_[static_cast<size_t>(z)];
        return ox * ox + oz * oz <= reach * reach;
    };
    // Octile distance in cells to the goal, less the reach and one cell: never more than the true cost.
    const float lead = reach / cell_;
    auto heuristic = [&](int x, int z) {
        const float ax = colH_[static_cast<size_t>(x)], az = rowH_[static_cast<size_t>(z)];
        return std::max(0.0f, std::max(ax, az) + 0.41421356f * std::min(ax, az) - lead - 1.0f);
    };

    LastSearch& out = recent_.front();
    out.valid = false;
    out.cells.clear();
    const size_t n = walls_.size();
    if (nodes_.size() != n || ++search_ == 0) {
        nodes_.assign(n, Node{});
        search_ = 1;
    }
    auto costOf = [&](int p) {
        const Node& node = nodes_[static_cast<size_t>(p)];
        return node.stamp == search_ ? node.cost : std::numeric_limits<float>::infinity();
    };
    auto setCost = [&](int p, float c, int from) { nodes_[static_cast<size_t>(p)] = {search_, c, from}; };
    using Entry = std::pair<float, int>;
    // The open list is a binary heap with the least (estimate, cell) on top: the pairs' own order,
    // spelt out (the estimates are never NaN).
    auto later = [](const Entry& a, const Entry& b) { return a.first > b.first || (a.first == b.first && a.second > b.second); };
    open_.clear();
    auto push = [&](Entry e) {
        open_.push_back(e);
        std::push_heap(open_.begin(), open_.end(), later);
    };
    const uint8_t* wall = walls_.data();
    int goal = -1;
    const int startPadded = padded(start);
    setCost(startPadded, 0, -1);
    push({heuristic(start % width_, start / width_), startPadded});
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        const float f = open_.back().first;
        const int i = open_.back().second;  // not a structured binding: the neighbours' lambda captures it
        open_.pop_back();
        const int z = i / pw - 1, x = i - (z + 1) * pw - 1;
        if (atGoal(i, x, z)) {
            goal = i;
            break;
        }
        const float g = costOf(i);
        if (f - heuristic(x, z) > g + 1e-4f) continue;  // a stale entry
        // The eight neighbours, row by row as the grid numbers them; a diagonal step only between
        // two free side cells (no cutting of blocked corners).
        auto relax = [&](int dx, int dz, float step) __attribute__((always_inline)) {
            const int j = i + dz * pw + dx;
            const float ng = g + step;
            if (ng < costOf(j)) {
                setCost(j, ng, i);
                push({ng + heuristic(x + dx, z + dz), j});
            }
        };
        const bool west = !wall[i - 1], east = !wall[i + 1], north = !wall[i - pw], south = !wall[i + pw];
        if (north) {
            if (west && !wall[i - pw - 1]) relax(-1, -1, 1.41421356f);
            relax(0, -1, 1.0f);
            if (east && !wall[i - pw + 1]) relax(1, -1, 1.41421356f);
        }
        if (west) relax(-1, 0, 1.0f);
        if (east) relax(1, 0, 1.0f);
        if (south) {
            if (west && !wall[i + pw - 1]) relax(-1, 1, 1.41421356f);
            relax(0, 1, 1.0f);
            if (east && !wall[i + pw + 1]) relax(1, 1, 1.41421356f);
        }
    }
    out.found = goal >= 0;
    for (int p = goal; goal >= 0 && p != startPadded; p = nodes_[static_cast<size_t>(p)].came) out.cells.push_back(unpadded(p));
    std::reverse(out.cells.begin(), out.cells.end());
    out.valid = true;
    out.start = start;
    out.goalCell = goalCell;
    out.goalX = to.x;
    out.goalZ = to.z;
}

std::vector<Vector3> NavGrid::FindPath(Vector3 from, Vector3 to) const {
    std::vector<Vector3> path;
    if (!std::isfinite(from.x) || !std::isfinite(from.z) || !std::isfinite(to.x) || !std::isfinite(to.z)) return path;
    if (empty()) return {to};
    int fx, fz, tx, tz;
    CellOf(from, fx, fz);
    CellOf(to, tx, tz);
    fx = std::clamp(fx, 0, width_ - 1), fz = std::clamp(fz, 0, depth_ - 1);
    tx = std::clamp(tx, 0, width_ - 1), tz = std::clamp(tz, 0, depth_ - 1);
    const int start = blocked_[static_cast<size_t>(Index(fx, fz))] ? NearestFree(fx, fz) : Index(fx, fz);
    if (start < 0) return path;
    // A goal inside an obstacle's margin is reached at any free cell near it, so the nearest free
    // cell on the far side of a wall does not send the walk the wrong way.
    const bool goalBlocked = blocked_[static_cast<size_t>(Index(tx, tz))] != 0;
    const int goalCell = Index(tx, tz);
    auto same = [&](const LastSearch& r) {
        return r.valid && r.start == start && r.goalCell == goalCell && (!goalBlocked || (r.goalX == to.x && r.goalZ == to.z));
    };
    // The search kept for this start and goal comes to the front; else the oldest one's place
    // (and storage) takes a new search.
    auto hit = std::find_if(recent_.begin(), recent_.end(), same);
    if (hit != recent_.end()) {
        std::rotate(recent_.begin(), hit, hit + 1);
    } else {
        std::rotate(recent_.begin(), recent_.end() - 1, recent_.end());
        Search(start, goalCell, goalBlocked, to);
    }
    const LastSearch& kept = recent_.front();
    if (!kept.found) return path;

    std::vector<Vector3>& cells = centres_;
    cells.clear();
    for (int i : kept.cells) cells.push_back(Centre(i % width_, i / width_));
    cells.push_back(to);
    // Pull straight: walk the cells from where we stand and keep a corner only where the straight
    // line from the last kept point stops being clear; one line check per cell.
    Vector3 at = from;
    for (size_t j = 1; j < cells.size(); ++j)
        if (!LineClear(at, cells[j])) {
            at = cells[j - 1];
            path.push_back(at);
        }
    path.push_back(cells.back());
    return path;
}

}  // namespace Vorland::Game
