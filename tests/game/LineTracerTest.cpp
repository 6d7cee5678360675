// The tracer's path: every point reached, only neighbouring steps within a piece of line, and the cursor.

#include <gtest/gtest.h>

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
