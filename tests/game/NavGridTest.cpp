// The autoplayer's walkability grid: paths around walls, through gaps, and out of tight spots.
#include <gtest/gtest.h>
#include <limits>
#include "game/autoplay/NavGrid.hpp"

using Vorland::Engine::Bounds;
using Vorland::Engine::Vector3;
using Vorland::Game::NavGrid;

namespace {

// A 20 x 20 field closed by walls, split at z = 0 by a wall with a gap at its left end (x < -6).
NavGrid FieldWithGap(bool closeGap = false) {
    std::vector<Bounds> walls = {
        {{0, 0.5f, -10.5f}, {22, 1, 1}}, {{0, 0.5f, 10.5f}, {22, 1, 1}}, {{-10.5f, 0.5f, 0}, {1, 1, 22}}, {{10.5f, 0.5f, 0}, {1, 1, 22}},
        {{2, 0.5f, 0}, {16, 1, 0.8f}},  // from x = -6 to 10
    };
    if (closeGap) walls.push_back({{-8, 0.5f, 0}, {4, 1, 0.8f}});
    NavGrid g;
    g.Build(Bounds{{0, 0, 0}, {22, 2, 22}}, walls, 0.8f);
    return g;
}

bool PathClear(const NavGrid& g, Vector3 from, const std::vector<Vector3>& path) {
    for (const Vector3& p : path) {
        if (!g.LineClear(from, p) && &p != &path.back()) return false;
        from = p;
    }
    return true;
}

TEST(NavGridTest, WalksThroughTheGapAroundAWall) {
    NavGrid g = FieldWithGap();
    const Vector3 from{4, 0, -5}, to{4, 0, 5};
    EXPECT_FALSE(g.LineClear(from, to)) << "the wall is in the way";
    auto path = g.FindPath(from, to);
    ASSERT_GE(path.size(), 2u);
    EXPECT_TRUE(Vector3::Approx(path.back(), to));
    EXPECT_TRUE(PathClear(g, from, path));
    bool throughGap = false;
    for (const Vector3& p : path) throughGap |= p.x < -6 && p.z > -2 && p.z < 2;
    EXPECT_TRUE(throughGap) << "the way round is through the gap at the left end";
    // In open ground the path is the goal itself.
    auto straight = g.FindPath({4, 0, -5}, {-4, 0, -7});
    ASSERT_EQ(straight.size(), 1u);
}

TEST(NavGridTest, NoPathIntoAClosedRoomAndAWayOutOfATightSpot) {
    NavGrid closed = FieldWithGap(true);
    EXPECT_TRUE(closed.FindPath({4, 0, -5}, {4, 0, 5}).empty());

    NavGrid g = FieldWithGap();
    // Pressed against the wall, inside its margin: the path still starts and reaches the goal.
    const Vector3 touching{4, 0, -0.8f};
    EXPECT_TRUE(g.Blocked(touching));
    auto path = g.FindPath(touching, {4, 0, 5});
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(Vector3::Approx(path.back(), Vector3{4, 0, 5}));
    // A goal beside an obstacle (food by a wall) ends the path at it all the same.
    auto beside = g.FindPath({4, 0, -5}, {4, 0, 0.7f});
    ASSERT_FALSE(beside.empty());
    EXPECT_TRUE(Vector3::Approx(beside.back(), Vector3{4, 0, 0.7f}));
}

TEST(NavGridTest, PositionsOffTheGridOrNotNumbersFindNoWay) {
    NavGrid g = FieldWithGap();
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 3e38f;
    EXPECT_FALSE(g.LineClear({0, 0, -5}, {huge, 0, -5}));
    EXPECT_FALSE(g.LineClear({nan, 0, 0}, {0, 0, -5}));
    EXPECT_TRUE(g.Blocked({-huge, 0, 0}));
    EXPECT_TRUE(g.FindPath({nan, 0, 0}, {4, 0, 5}).empty());
    EXPECT_TRUE(g.FindPath({4, 0, -5}, {0, 0, nan}).empty());
    // From far off the grid the walk starts at its nearest free cell and still arrives.
    auto path = g.FindPath({-huge, 0, -5}, {4, 0, -5});
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(Vector3::Approx(path.back(), Vector3{4, 0, -5}));
    // A level whose colliders report no finite extent gets no grid, and walks straight.
    NavGrid none;
    none.Build(Bounds{{0, 0, 0}, {huge * 10, 1, 1}}, {}, 0.8f);
    EXPECT_TRUE(none.empty());
}

}  // namespace

// A search is reused while its start cell, its goal and the blocked cells stay the same: the reused
// one must end at the exact goal asked for and be straightened from the exact start, and a rebuilt
// grid (the gap closed) must be searched anew.
TEST(NavGridTest, ARepeatedSearchIsReusedUntilTheGridChanges) {
    NavGrid g = FieldWithGap();
    const auto first = g.FindPath({4, 0, -5}, {4, 0, 5});
    const auto again = g.FindPath({4.1f, 0, -5.1f}, {4.1f, 0, 5.1f});  // the same cells
    ASSERT_EQ(first.size(), again.size());
    EXPECT_TRUE(Vector3::Approx(again.back(), Vector3{4.1f, 0, 5.1f}));
    EXPECT_TRUE(PathClear(g, {4.1f, 0, -5.1f}, again));
    // A goal beside the wall (its cell blocked) is kept by its exact place, not by its cell.
    const auto beside = g.FindPath({4, 0, -5}, {4, 0, 0.7f});
    const auto besideAgain = g.FindPath({4, 0, -5}, {4.05f, 0, 0.75f});
    ASSERT_FALSE(besideAgain.empty());
    EXPECT_TRUE(Vector3::Approx(besideAgain.back(), Vector3{4.05f, 0, 0.75f}));
    EXPECT_FALSE(beside.empty());

    std::vector<Bounds> walls = {{{0, 0.5f, -10.5f}, {22, 1, 1}}, {{0, 0.5f, 10.5f}, {22, 1, 1}}, {{-10.5f, 0.5f, 0}, {1, 1, 22}},
                                 {{10.5f, 0.5f, 0}, {1, 1, 22}},  {{2, 0.5f, 0}, {16, 1, 0.8f}},  {{-8, 0.5f, 0}, {4, 1, 0.8f}}};
    g.Build(Bounds{{0, 0, 0}, {22, 2, 22}}, walls, 0.8f);
    EXPECT_TRUE(g.FindPath({4, 0, -5}, {4, 0, 5}).empty()) << "the closed gap must be seen";
}

// Walks to and fro among more goals than the grid keeps searches for: every answer, a kept one or
// a new one, is the one a grid that never searched before gives (same waypoints, bit for bit).
TEST(NavGridTest, KeptSearchesAnswerAsAFreshGridDoes) {
    const std::vector<std::pair<Vector3, Vector3>> walks = {
        {{4, 0, -5}, {4, 0, 5}},   {{4, 0, 5}, {4, 0, -5}},    {{-2, 0, -8}, {6, 0, 8}}, {{4, 0, -5}, {4, 0, 0.7f}},
        {{8, 0, 8}, {-8, 0, -8}},  {{-9, 0, 9}, {9, 0, -9}},   {{4, 0, -5}, {4, 0, 5}},  {{4, 0, -5}, {4.05f, 0, 0.75f}},
        {{4, 0, 5}, {4, 0, -5}},   {{-2, 0, -8}, {6, 0, 8}},   {{4.1f, 0, -5.1f}, {4, 0, 5}},
    };
    NavGrid kept = FieldWithGap();
    for (int round = 0; round < 2; ++round)
        for (const auto& [from, to] : walks) {
            SCOPED_TRACE(testing::Message() << "round " << round << " from (" << from.x << ", " << from.z << ") to (" << to.x << ", " << to.z << ")");
            const auto path = kept.FindPath(from, to);
            const auto fresh = FieldWithGap().FindPath(from, to);
            ASSERT_EQ(path.size(), fresh.size());
            for (size_t i = 0; i < path.size(); ++i) EXPECT_TRUE(path[i] == fresh[i]) << "waypoint " << i;
        }
}
