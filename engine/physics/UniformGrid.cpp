// UniformGrid: binning boxes into hashed cells, with a scan list for boxes too large for the cells.
#include "engine/physics/UniformGrid.hpp"
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

UniformGrid::UniformGrid(float cellSize) : cellSize_(1), inverse_(1) { Reset(cellSize); }

void UniformGrid::Reset(float cellSize) {
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        throw ArgumentOutOfRangeException("cellSize", std::to_string(cellSize), "The grid's cell size must be positive and finite.");
    cellSize_ = cellSize;
    inverse_ = 1.0f / cellSize;
    cells_.clear();
    items_.clear();
    oversized_.clear();
    count_ = 0;
}

int32_t UniformGrid::CellOf(float v) const {
    // Clamped so that far-away or non-finite coordinates can never overflow the conversion.
    float c = std::floor(v * inverse_);
    if (!(c > -1.0e9f)) return -1000000000;
    if (c > 1.0e9f) return 1000000000;
    return static_cast<int32_t>(c);
}

UniformGrid::CellRange UniformGrid::RangeOf(const Bounds& box) const {
    Vector3 lo = box.min(), hi = box.max();
    return {CellOf(lo.x), CellOf(lo.y), CellOf(lo.z), CellOf(hi.x), CellOf(hi.y), CellOf(hi.z)};
}

void UniformGrid::Insert(uint32_t id, const Bounds& box) {
    if (id >= items_.size()) items_.resize(id + 1);
    if (items_[id].present) Remove(id);
    Item& item = items_[id];
    item.box = box;
    item.present = true;
    item.range = RangeOf(box);
    item.oversized = item.range.Count() > double(kMaxCellsPerItem);
    ++count_;
    if (item.oversized) {
        oversized_.push_back(id);
        return;
    }
    const CellRange r = item.range;
    for (int32_t z = r.z0; z <= r.z1; ++z)
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) cells_[Key(x, y, z)].push_back(id);
}

void UniformGrid::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Item& item = items_[id];
    item.present = false;
    --count_;
    if (item.oversized) {
        oversized_.erase(std::find(oversized_.begin(), oversized_.end(), id));
        return;
    }
    const CellRange r = item.range;
    for (int32_t z = r.z0; z <= r.z1; ++z)
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                auto it = cells_.find(Key(x, y, z));
                if (it == cells_.end()) continue;
                auto& v = it->second;
                auto pos = std::find(v.begin(), v.end(), id);
                if (pos != v.end()) {
                    *pos = v.back();
                    v.pop_back();
                }
                if (v.empty()) cells_.erase(it);
            }
}

void UniformGrid::NextStamp() {
    if (++stamp_ == 0) {
        for (Item& i : items_) i.stamp = 0;
        stamp_ = 1;
    }
}

}  // namespace Vorland::Engine
