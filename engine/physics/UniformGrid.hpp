// UniformGrid: a hashed uniform grid of boxes for the static broad phase, updated item by item.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/physics/Bounds.hpp"

namespace Vorland::Engine {

// Items are small integer ids (the caller's slots). An item is binned into every cell its box touches;
// items that would touch more than kMaxCellsPerItem cells go to a list that every query scans, so one
// huge ground box does not fill the table. Queries report each item once, in no particular order.
class UniformGrid {
public:
    static constexpr int64_t kMaxCellsPerItem = 4096;

    explicit UniformGrid(float cellSize = 2.0f);
    float cellSize() const { return cellSize_; }
    // Empties the grid and sets a new cell size (> 0 and finite, else ArgumentOutOfRangeException).
    void Reset(float cellSize);

    void Insert(uint32_t id, const Bounds& box);
    // Removes the item with the box it was inserted with; unknown ids are ignored.
    void Remove(uint32_t id);
    bool Contains(uint32_t id) const { return id < items_.size() && items_[id].present; }
    size_t size() const { return count_; }

    // Calls fn(id) for every item whose box intersects the query box.
    template <class Fn>
    void Query(const Bounds& box, Fn&& fn) {
        for (uint32_t id : oversized_)
            if (items_[id].box.Intersects(box)) fn(id);
        QueryBinned(box, fn);
    }

    // A query kept by a caller whose box moves a little from call to call (a body's collider): the
    // binned items meeting a box some way around the last query box, so that later queries inside it
    // test only those. It catches up with the grid's changes since it was filled by replaying them,
    // and is filled again when a query leaves its box or the grid changed too much.
    struct KeptQuery {
        Bounds around;
        uint64_t version = 0;
        bool filled = false;
        std::vector<uint32_t> ids;
    };
    // The same items as Query(box, fn), in another order; `kept` belongs to this grid.
    template <class Fn>
    void Query(KeptQuery& kept, const Bounds& box, Fn&& fn) {
        if (!Keepable(box)) {
            kept.filled = false;
            Query(box, fn);
            return;
        }
        for (uint32_t id : oversized_)
            if (items_[id].box.Intersects(box)) fn(id);
        if (!kept.filled || version_ - kept.version > kChangeRing || !Within(box, kept.around)) Refill(kept, box);
        else if (kept.version != version_) CatchUp(kept);
        for (uint32_t id : kept.ids)
            if (items_[id].box.Intersects(box)) fn(id);
    }

    // How far a kept query's box reaches beyond the query box that filled it, and how close to its
    // edge a later query box may come (the rest covers the rounding of the box tests, which stays far
    // below it for the coordinates Keepable allows).
    static constexpr float kKeptReach = 1.0f;
    static constexpr float kKeptSlack = 0.25f;

private:
    // Binned items (not the oversized ones) whose box intersects the query box.
    template <class Fn>
    void QueryBinned(const Bounds& box, Fn&& fn) {
        NextStamp();
        CellRange r = RangeOf(box);
        if (r.Count() > double(kMaxCellsPerItem) * 16) {
            // A query far larger than the cells: scanning the items is cheaper than the cells.
            for (uint32_t id = 0; id < items_.size(); ++id)
                if (items_[id].present && !items_[id].oversized && items_[id].box.Intersects(box)) fn(id);
            return;
        }
        for (int32_t z = r.z0; z <= r.z1; ++z)
            for (int32_t y = r.y0; y <= r.y1; ++y)
                for (int32_t x = r.x0; x <= r.x1; ++x) {
                    const std::vector<uint32_t>* cell = Find(Key(x, y, z));
                    if (!cell) continue;
                    for (uint32_t id : *cell) {
                        Item& item = items_[id];
                        if (item.stamp == stamp_) continue;
                        item.stamp = stamp_;
                        if (item.box.Intersects(box)) fn(id);
                    }
                }
    }
    static bool Keepable(const Bounds& box);
    static bool Within(const Bounds& box, const Bounds& around);
    void Refill(KeptQuery& kept, const Bounds& box);
    void CatchUp(KeptQuery& kept);
    // Every change of an item (insert, move, removal) counts one version; the ring holds the ids of
    // the last kChangeRing changes, for kept queries to replay.
    static constexpr uint64_t kChangeRing = 64;
    void Changed(uint32_t id) { changes_[version_++ % kChangeRing] = id; }

    struct CellRange {
        int32_t x0, y0, z0, x1, y1, z1;
        // In double: a box reaching to infinity spans about 2e9 cells per axis, whose product overflows 64 bits.
        double Count() const { return (double(x1) - x0 + 1) * (double(y1) - y0 + 1) * (double(z1) - z0 + 1); }
    };
    struct Item {
        Bounds box;
        CellRange range{};
        uint32_t stamp = 0;
        bool present = false;
        bool oversized = false;
    };
    CellRange RangeOf(const Bounds& box) const;
    int32_t CellOf(float v) const;
    static uint64_t Key(int32_t x, int32_t y, int32_t z) {
        return (uint64_t(uint32_t(x) & 0x1fffff) << 42) | (uint64_t(uint32_t(y) & 0x1fffff) << 21) | uint64_t(uint32_t(z) & 0x1fffff);
    }
    void NextStamp();
    // The cell table: open addressing over a power-of-two array of slots, keys hashed multiplicatively.
    // Cells are never taken out of it (an emptied cell keeps its slot), so probing needs no tombstones.
    struct Slot {
        uint64_t key = kNoKey;
        uint32_t list = 0;
    };
    static constexpr uint64_t kNoKey = ~uint64_t(0);
    size_t SlotOf(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    const std::vector<uint32_t>* Find(uint64_t key) const {
        for (size_t i = SlotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& s = slots_[i];
            if (s.key == key) return &lists_[s.list];
            if (s.key == kNoKey) return nullptr;
        }
    }
    std::vector<uint32_t>* Find(uint64_t key) { return const_cast<std::vector<uint32_t>*>(static_cast<const UniformGrid*>(this)->Find(key)); }
    std::vector<uint32_t>& FindOrAdd(uint64_t key);

    float cellSize_;
    float inverse_;
    std::vector<Slot> slots_;
    std::vector<std::vector<uint32_t>> lists_;
    int shift_ = 64 - 6;
    std::vector<Item> items_;
    std::vector<uint32_t> oversized_;
    uint32_t stamp_ = 0;
    size_t count_ = 0;
    uint64_t version_ = 0;
    uint32_t changes_[kChangeRing]{};
};

}  // namespace Vorland::Engine
