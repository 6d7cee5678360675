// The tracer's path: every point reached, only neighbouring steps within a piece of line, and the cursor.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "game/LineTracer.h"

using engine::Vec2;

namespace {
std::vector<Vec2> grid(const std::vector<std::pair<int, int>>& cells) {
  std::vector<Vec2> points;
  for (auto [x, y] : cells) points.push_back(Vec2(static_cast<float>(x * 5), static_cast<float>(y * 5)));
  return points;
}
}  // namespace

TEST(LineTracerTest, ReachesEveryPointByNeighbourSteps) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;
    bool connected;
  };
  std::vector<std::pair<int, int>> cross, diagonal, twoPieces, thick;
  for (int i = -6; i <= 6; ++i) {
    cross.push_back({i, 0});
    if (i != 0) cross.push_back({0, i});
    diagonal.push_back({i, i});
  }
  for (int i = 0; i < 8; ++i) {
    twoPieces.push_back({i, 0});
    twoPieces.push_back({i + 12, 3});
    for (int w = 0; w < 3; ++w) thick.push_back({i, w});
  }
  const Case cases[] = {
      {"cross", cross, true}, {"diagonal", diagonal, true}, {"thick", thick, true}, {"two pieces", twoPieces, false}};
  for (const auto& c : cases) {
    const auto points = grid(c.cells);
    LineTracer tracer;
    tracer.build(points);
    const auto& path = tracer.getPath();
    std::set<std::pair<float, float>> seen;
    for (const auto& p : path) seen.insert({p.x, p.y});
    EXPECT_EQ(seen.size(), points.size()) << c.name;
    int hops = 0;
    for (size_t i = 1; i < path.size(); ++i) {
      if (path[i - 1].distance(path[i]) > LineTracer::NEIGHBOUR_DISTANCE) ++hops;
    }
    EXPECT_EQ(hops, c.connected ? 0 : 1) << c.name;
  }
}

TEST(LineTracerTest, StartsAtAnEndPoint) {
  LineTracer tracer;
  tracer.build(grid({{3, 0}, {1, 0}, {2, 0}, {0, 0}, {4, 0}}));
  const Vec2 start = tracer.getStart();
  EXPECT_TRUE(start == Vec2(0, 0) || start == Vec2(20, 0)) << start.x;
}

TEST(LineTracerTest, AdvanceWalksTheSegmentsAndStopsAtTheEnd) {
  LineTracer tracer;
  tracer.build(grid({{0, 0}, {1, 0}, {2, 0}}));
  Vec2 at;
  ASSERT_TRUE(tracer.advance(2.5f, at));
  EXPECT_NEAR(at.distance(tracer.getStart()), 2.5f, 1e-4);
  ASSERT_TRUE(tracer.advance(100, at));
  EXPECT_TRUE(tracer.isFinished());
  EXPECT_FALSE(tracer.advance(1, at));
  EXPECT_FLOAT_EQ(tracer.getLength(), 10.0f);
  LineTracer empty;
  empty.build({});
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.advance(1, at));
}

// A peak of grid points, (0,0) up to (4,4) and down to (8,0): the path climbs and descends it. With the waypoints
// ahead cut the cursor goes straight towards the farthest one within reach, but never past one still to cut.
TEST(LineTracerTest, SkipCutShortensOnlyOverCutWaypointsWithinReach) {
  std::vector<std::pair<int, int>> peak;
  for (int i = 0; i <= 8; ++i) peak.push_back({i, i <= 4 ? i : 8 - i});
  struct Case {
    const char* name;
    int uncut;      // index of the one point still to cut (in build order); -2: none, -1: all
    Vec2 expected;  // the position after skipping and moving 10 points
  };
  const float s = 10.0f / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      // the whole peak is cut: straight towards (25, 15), the farthest waypoint within 30 points (the foot at
      // (40, 0) is too far)
      {"all cut", -2, Vec2(25, 15).getNormalized() * 10.0f},
      // the top is still to cut: straight towards it, which is the path itself
      {"top to cut", 4, Vec2(s, s)},
      // nothing cut yet: the path as built
      {"none cut", -1, Vec2(s, s)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineTracer tracer;
    tracer.build(grid(peak));
    ASSERT_EQ(tracer.getStart().x, 0.0f);
    tracer.skipCut([&c](size_t i) { return c.uncut != -1 && static_cast<int>(i) != c.uncut; });
    Vec2 at;
    ASSERT_TRUE(tracer.advance(10, at));
    EXPECT_NEAR(at.x, c.expected.x, 1e-3);
    EXPECT_NEAR(at.y, c.expected.y, 1e-3);
  }
}
