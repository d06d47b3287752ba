// UniformGrid: binning boxes into hashed cells, with a scan list for boxes too large for the cells.
#include "engine/physics/UniformGrid.hpp"
#include <algorithm>
#include <cmath>
#include <string>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

// Maps each box to the range of cells it covers and keeps, per cell, a list of item ids; ids of
// boxes covering too many cells go to oversized_ instead. Insert stores the range in the item, and
// Remove walks that same range, so both visit identical cells. Reset validates the size and must
// come before any insertion, as it discards all items.
UniformGrid::UniformGrid(float cellSize) : cellSize_(1), inverse_(1) { Reset(cellSize); }

void UniformGrid::Reset(float cellSize) {
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        throw ArgumentOutOfRangeException("cellSize", std::to_string(cellSize), "The grid's cell size must be positive and finite.");
    cellSize_ = cellSize;
    inverse_ = 1.0f / cellSize;
    slots_.assign(64, Slot{});
    shift_ = 64 - 6;
    lists_.clear();
    items_.clear();
    oversized_.clear();
    count_ = 0;
    version_ += kChangeRing + 1;  // no kept query can catch up with a reset
}

int32_t UniformGrid::CellOf(float v) const {
    // Clamped so that far-away or non-finite coordinates can never overflow the conversion. The floor
    // is the truncation stepped down for negative fractions (a call to floorf costs more than the
    // rest of a small query).
    float s = v * inverse_;
    // The negated test also sends NaN to the lowest cell.
    if (!(s > -1.0e9f)) return -1000000000;
    if (s > 1.0e9f) return 1000000000;
    int32_t c = static_cast<int32_t>(s);
    // With cell size 2, -0.5 scales to -0.25 and truncates to 0, which lies above it, so the cell
    // is -1. -4 scales to exactly -2 and stays.
    return static_cast<float>(c) > s ? c - 1 : c;
}

UniformGrid::CellRange UniformGrid::RangeOf(const Bounds& box) const {
    Vector3 lo = box.min(), hi = box.max();
    return {CellOf(lo.x), CellOf(lo.y), CellOf(lo.z), CellOf(hi.x), CellOf(hi.y), CellOf(hi.z)};
}

void UniformGrid::Insert(uint32_t id, const Bounds& box) {
    if (id >= items_.size()) items_.resize(id + 1);
    const CellRange range = RangeOf(box);
    if (items_[id].present) {
        // A box moved within the cells it sits in (a collider that turns in place, or shifts a
        // little) keeps its cell lists; only its box is new.
        const CellRange& was = items_[id].range;
        if (was.x0 == range.x0 && was.y0 == range.y0 && was.z0 == range.z0 && was.x1 == range.x1 &&
            was.y1 == range.y1 && was.z1 == range.z1) {
            items_[id].box = box;
            Changed(id);
            return;
        }
        Remove(id);
    }
    Changed(id);
    Item& item = items_[id];
    item.box = box;
    item.present = true;
    item.range = range;
    item.oversized = item.range.Count() > double(kMaxCellsPerItem);
    ++count_;
    if (item.oversized) {
        oversized_.push_back(id);
        return;
    }
    const CellRange r = item.range;
    for (int32_t z = r.z0; z <= r.z1; ++z)
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) FindOrAdd(Key(x, y, z)).push_back(id);
}

std::vector<uint32_t>& UniformGrid::FindOrAdd(uint64_t key) {
    // 64 slots hold 32 cells; the next call doubles the table. The free slots guarantee that
    // probing ends.
    if ((lists_.size() + 1) * 2 > slots_.size()) {
        // Grow at half full, re-placing every cell.
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, Slot{});
        --shift_;
        for (const Slot& s : old) {
            if (s.key == kNoKey) continue;
            // Slot positions depend on shift_, so cells are placed anew, while their list indices
            // stay valid.
            size_t i = SlotOf(s.key);
            while (slots_[i].key != kNoKey) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = s;
        }
    }
    size_t i = SlotOf(key);
    for (;; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key) return lists_[slots_[i].list];
        if (slots_[i].key == kNoKey) break;
    }
    slots_[i].key = key;
    slots_[i].list = static_cast<uint32_t>(lists_.size());
    lists_.emplace_back();
    // The reference lasts only until another cell is added, since lists_ may reallocate.
    return lists_.back();
}

void UniformGrid::Remove(uint32_t id) {
    if (!Contains(id)) return;
    Item& item = items_[id];
    item.present = false;
    --count_;
    Changed(id);
    if (item.oversized) {
        oversized_.erase(std::find(oversized_.begin(), oversized_.end(), id));
        return;
    }
    const CellRange r = item.range;
    for (int32_t z = r.z0; z <= r.z1; ++z)
        for (int32_t y = r.y0; y <= r.y1; ++y)
            for (int32_t x = r.x0; x <= r.x1; ++x) {
                std::vector<uint32_t>* cell = Find(Key(x, y, z));
                if (!cell) continue;
                auto pos = std::find(cell->begin(), cell->end(), id);
                if (pos != cell->end()) {
                    *pos = cell->back();
                    cell->pop_back();
                }
            }
}

bool UniformGrid::Keepable(const Bounds& box) {
    // Coordinates this small round the box tests by far less than kKeptSlack.
    constexpr float kLimit = 1.0e5f;
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(box.center[k]) + box.extents[k] < kLimit)) return false;  // also refuses NaN
    return true;
}

bool UniformGrid::Within(const Bounds& box, const Bounds& around) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(box.center[k] - around.center[k]) + box.extents[k] + kKeptSlack <= around.extents[k])) return false;
    return true;
}

void UniformGrid::Refill(KeptQuery& kept, const Bounds& box) {
    kept.around = box;
    kept.around.extents += Vector3(kKeptReach, kKeptReach, kKeptReach);
    kept.ids.clear();
    QueryBinned(kept.around, [&](uint32_t id) { kept.ids.push_back(id); });
    kept.version = version_;
    kept.filled = true;
}

void UniformGrid::CatchUp(KeptQuery& kept) {
    for (uint64_t v = kept.version; v != version_; ++v) {
        const uint32_t id = changes_[v % kChangeRing];
        auto& ids = kept.ids;
        if (auto pos = std::find(ids.begin(), ids.end(), id); pos != ids.end()) {
            *pos = ids.back();
            ids.pop_back();
        }
        if (Contains(id) && !items_[id].oversized && items_[id].box.Intersects(kept.around)) ids.push_back(id);
    }
    kept.version = version_;
}

void UniformGrid::NextStamp() {
    if (++stamp_ == 0) {
        // After the counter wraps, old stamps could match new ones and hide items from a query.
        // Zero is reserved for items not yet visited.
        for (Item& i : items_) i.stamp = 0;
        stamp_ = 1;
    }
}

}  // namespace Vorland::Engine
