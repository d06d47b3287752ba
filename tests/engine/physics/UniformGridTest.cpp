// The static grid against a plain scan: insertions, removals, huge and far-away boxes.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>
#include "engine/physics/UniformGrid.hpp"

using namespace Vorland::Engine;

// The vectors boxes and present form a simple model of the grid, indexed by the same ids. Each
// change to the grid is made to the model too, and every query must give the same ids from both.
TEST(UniformGridTest, QueriesMatchAPlainScanThroughInsertsAndRemovals) {
    uint64_t seed = 12345;
    auto next = [&] {
        // The fixed seed makes every run draw the same numbers, and the unsigned multiplication
        // wraps by definition. The 24 bits taken below fit a float exactly, so the result lies in
        // [0, 1) and never rounds up to 1.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>((seed >> 40) & 0xffffff) / 16777216.0f;
    };
    UniformGrid grid(2.0f);
    std::vector<Bounds> boxes;
    std::vector<bool> present;
    for (uint32_t i = 0; i < 3000; ++i) {
        float size = i % 50 == 0 ? 30.0f * next() + 20 : next() * 3;  // a few boxes span many cells
        if (i == 7) size = 1e6f;                                      // one spans far more than the cell limit
        Vector3 c{next() * 200 - 100, next() * 10 - 5, next() * 200 - 100};
        boxes.push_back(Bounds(c, {size, size * 0.5f, size}));
        present.push_back(true);
        grid.Insert(i, boxes.back());
    }
    for (uint32_t i = 0; i < 3000; i += 3) {
        grid.Remove(i);
        present[i] = false;
    }
    // Id 3 was removed by the loop above, so this reuses a free id far from its old place. With
    // it, 2001 of the 3000 ids are present.
    grid.Insert(3, Bounds({500, 0, 500}, {1, 1, 1}));  // re-inserted elsewhere
    boxes[3] = Bounds({500, 0, 500}, {1, 1, 1});
    present[3] = true;
    EXPECT_EQ(grid.size(), static_cast<size_t>(std::count(present.begin(), present.end(), true)));

    for (int q = 0; q < 300; ++q) {
        Vector3 c{next() * 240 - 120, next() * 12 - 6, next() * 240 - 120};
        float s = q % 10 == 0 ? 80.0f : next() * 4;
        // The random queries don't reach x = 500, so the last one is aimed at the re-inserted box.
        if (q == 299) c = {500, 0, 500};
        Bounds query(c, {s, s, s});
        std::vector<uint32_t> got, want;
        grid.Query(query, [&](uint32_t id) { got.push_back(id); });
        for (uint32_t i = 0; i < boxes.size(); ++i)
            if (present[i] && boxes[i].Intersects(query)) want.push_back(i);
        // The scan yields ascending ids, so the grid's answer is sorted to match. Duplicates are
        // kept, so a box reported once for each cell it spans would fail.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got, want) << "query " << q;
    }
}

TEST(UniformGridTest, NonFiniteBoxesAreHeldWithoutOverflow) {
    UniformGrid grid(1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    grid.Insert(0, Bounds({inf, 0, 0}, {1, 1, 1}));
    grid.Insert(1, Bounds({0, 0, 0}, {3e38f, 3e38f, 3e38f}));  // spans about 2e9 cells per axis
    grid.Insert(2, Bounds({std::nanf(""), 0, 0}, {1, 1, 1}));
    grid.Insert(3, Bounds({0, 0, 0}, {1, 1, 1}));
    std::vector<uint32_t> got;
    grid.Query(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f}), [&](uint32_t id) { got.push_back(id); });
    std::sort(got.begin(), got.end());
    // Boxes 0 and 2, with an infinite and a NaN centre, are stored but match no ordinary query.
    // The huge box 1 must still be found.
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 3}));
    grid.Remove(0);
    grid.Remove(1);
    grid.Remove(2);
    // Three of the four ids were removed, so the count shows that non-finite and huge boxes can be
    // taken out again too.
    EXPECT_EQ(grid.size(), 1u);
}
