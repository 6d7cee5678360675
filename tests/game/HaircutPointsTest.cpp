// The line sampling grid, the stamp test, the on-line limits, progress, and the grid look-ups (stamps and the on-line
// test) against a plain walk.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/Image.h"
#include "game/HaircutPoints.h"

using engine::Vec2;

namespace {

// Starts fully transparent, so only the listed pixels can be sampled. The result is checked with
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
engine::Image imageWithPixels(int w, int h, const std::vector<std::pair<int, int>>& opaque) {
  engine::Image image;
  EXPECT_TRUE(image.initWithColor(w, h, engine::Color4B(0, 0, 0, 0)));
  for (auto [x, y] : opaque) image.setPixel(x, y, engine::Color4B(255, 255, 255, 255));
  return image;
}

// The mission list walked in order, each touching point moved to the cleared list as it is found.
struct PlainWalk {
  // Points still to cut, in line order. With cleared it splits the line: a point leaves one list
  // as it enters the other.
  std::vector<Vec2> mission;
  std::vector<Vec2> cleared;
  void check(const Vec2& p) {
    // The index moves on only when nothing was erased. An erase shifts the next point into slot i,
    // and a plain ++i would skip it.
    for (size_t i = 0; i < mission.size();) {
      if (HaircutPoints::squaresTouch(mission[i], p)) {
        // The copy has to come before the erase, after which slot i holds a different point.
        cleared.push_back(mission[i]);
        mission.erase(mission.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
};

}  // namespace

TEST(HaircutPointsSampling, GridPixelsOnlyColumnByColumn) {
  struct Case {
    const char* name;
    int w, h;
    std::vector<std::pair<int, int>> opaque;
    std::vector<Vec2> expected;
  };
  // A pixel in column x and row r becomes (x, H - r). With H = 20, rows 5 and 15 of column 0 give
  // y 15 and 5, then rows 0 and 5 of column 10 give 20 and 15. The pixels are listed out of order
  // on purpose, since the vector comparison checks the order too.
  const Case cases[] = {
      {"off-grid pixel gives nothing", 20, 10, {{7, 3}}, {}},
      {"pixel (5,0) maps to (5,H)", 20, 10, {{5, 0}}, {{5, 10}}},
      {"column order, top to bottom",
       20,
       20,
       {{10, 5}, {0, 15}, {0, 5}, {10, 0}},
       {{0, 15}, {0, 5}, {10, 20}, {10, 15}}},
      {"last row and column inside", 11, 11, {{10, 10}}, {{10, 1}}},
  };
  for (const auto& c : cases) {
    HaircutPoints points;
    points.sample(imageWithPixels(c.w, c.h, c.opaque), nullptr);
    EXPECT_EQ(points.getLinePoints(), c.expected) << c.name;
    EXPECT_EQ(points.getMissionPointCount(), c.expected.size()) << c.name;
  }
}

TEST(HaircutPointsSampling, MapsThroughTheNodeTransform) {
  HaircutPoints points;
  // The transform gets the already flipped point: pixel (5, 0) is (5, 10) first, and the offset
  // makes it (105, 210).
  points.sample(imageWithPixels(20, 10, {{5, 0}}), [](const Vec2& p) { return p + Vec2(100, 200); });
  ASSERT_EQ(points.getLinePoints().size(), 1u);
  EXPECT_EQ(points.getLinePoints()[0], Vec2(105, 210));
}

TEST(HaircutPointsStamp, SquaresTouchUpTo35OnEachAxis) {
  struct Case {
    Vec2 point;
    bool cleared;
  };
  // The limit of 35 is inclusive and judged per axis. The corner (-35, 35) still touches although
  // it is about 49.5 away in a straight line.
  const Case cases[] = {
      {{35, 0}, true}, {{-35, 35}, true}, {{35.01f, 0}, false}, {{0, -35.01f}, false}, {{20, 20}, true},
  };
  for (const auto& c : cases) {
    HaircutPoints points;
    points.setLinePoints({c.point});
    // The return value is the number of points this stamp cleared, so a single-point line gives 1
    // or 0.
    EXPECT_EQ(points.checkMissionPoint(Vec2(0, 0)), c.cleared ? 1 : 0) << c.point.x << "," << c.point.y;
  }
}

TEST(HaircutPointsOnLine, LimitDependsOnMissionPointSize) {
  struct Case {
    float size;
    float offset;
    bool onLine;
  };
  // 42.5 for the hit area 50 (stages up to 10), 40 for 45 (from stage 11).
  const Case cases[] = {
      {50, 42, true}, {50, 42.5f, true}, {50, 42.6f, false}, {45, 40, true}, {45, 42, false}, {45, 40.1f, false},
  };
  for (const auto& c : cases) {
    HaircutPoints points;
    // The two points are far apart, so each query below is decided by one of them: x to the right
    // of the first, y below the second.
    points.setLinePoints({{300, 400}, {600, 900}});
    EXPECT_EQ(points.isContainsMissionPoints(Vec2(300 + c.offset, 400), c.size), c.onLine)
        << "size " << c.size << " offset " << c.offset;
    EXPECT_EQ(points.isContainsMissionPoints(Vec2(600, 900 - c.offset), c.size), c.onLine)
        << "size " << c.size << " offset y " << c.offset;
  }
}

TEST(HaircutPointsOnLine, CutPointsStillCountAndEmptyLineIsOff) {
  HaircutPoints points;
  EXPECT_FALSE(points.isContainsMissionPoints(Vec2(0, 0), 50));
  points.setLinePoints({{10, 10}});
  // The stamp empties the mission list, yet the query 40 away still passes its 42.5 limit, because
  // the on-line test uses the whole line and not what is left to cut.
  points.checkMissionPoint(Vec2(10, 10));
  EXPECT_EQ(points.getMissionPointCount(), 0u);
  EXPECT_TRUE(points.isContainsMissionPoints(Vec2(50, 10), 50));
}

TEST(HaircutPointsProgress, ReachesExactly100AndEmptyIsNot100) {
  HaircutPoints empty;
  // Without points there is nothing to divide by, so progress stays 0 and an empty line never
  // counts as finished.
  EXPECT_EQ(empty.getProgressPercentage(), 0.0f);
  EXPECT_FALSE(empty.isComplete());
  for (int n : {1, 3, 7, 49, 97, 331}) {
    HaircutPoints points;
    std::vector<Vec2> line;
    for (int i = 0; i < n; ++i) line.push_back(Vec2(static_cast<float>(i) * 5.0f, 100));
    points.setLinePoints(line);
    // Stamps are 15 apart and reach 35 each way, which is seven points, so they leave no gaps. The
    // first one clears indices 0 to 7 and finishes the lines of 1, 3 and 7 points at once; later
    // stamps then meet an empty list.
    for (int i = 0; i < n; i += 3) {
      points.checkMissionPoint(Vec2(static_cast<float>(i) * 5.0f, 100));
      if (points.getMissionPointCount() > 0) {
        EXPECT_LT(points.getProgressPercentage(), 100.0f) << n;
        EXPECT_FALSE(points.isComplete()) << n;
      }
    }
    // Compared exactly, so a rounding error left over from any of these point counts would fail
    // here.
    EXPECT_EQ(points.getProgressPercentage(), 100.0f) << n;
    EXPECT_TRUE(points.isComplete()) << n;
  }
}

TEST(HaircutPointsDistance, NearestLinePointOrTwoToThe31) {
  HaircutPoints points;
  // With no line there is no nearest point, and 2 to the power of 31 is returned instead.
  EXPECT_EQ(points.getDistanceToCutLine(Vec2(1, 1)), 2147483648.0f);
  points.setLinePoints({{0, 0}, {30, 40}});
  EXPECT_FLOAT_EQ(points.getDistanceToCutLine(Vec2(30, 44)), 4.0f);
}

TEST(HaircutPointsGrid, SameClearedPointsInSameOrderAsPlainWalkOnRandomDrags) {
  // The fixed seed repeats the same drags on every run of a build, so a reported round and move
  // can be reproduced.
  std::mt19937 random(20261223);
  for (int round = 0; round < 40; ++round) {
    // A wavy line sampled like a real one (5-point grid) plus a few stray points.
    std::vector<Vec2> line;
    const float phase = static_cast<float>(round);
    for (int x = 0; x < 700; x += 5) {
      for (int y = 300; y < 1100; y += 5) {
        const float centre = 700 + 200 * std::sin(static_cast<float>(x) / 90.0f + phase);
        if (std::fabs(static_cast<float>(y) - centre) < 12)
          line.push_back(Vec2(static_cast<float>(x), static_cast<float>(y)));
      }
    }
    std::uniform_real_distribution<float> anywhere(-50, 800);
    // Strays lie off the 5-point grid and may have a negative x.
    for (int i = 0; i < 20; ++i) line.push_back(Vec2(anywhere(random), anywhere(random) + 300));

    HaircutPoints grid;
    grid.setLinePoints(line);
    PlainWalk walk{line, {}};
    std::uniform_real_distribution<float> step(-30, 30);
    // Odd rounds keep the finger on whole multiples of 5, so stamps land exactly 35 from line points and on the
    // grid's cell edges, where a look-up that drops a neighbouring cell would first miss a point.
    const bool onGrid = round % 2 == 1;
    auto snap = [onGrid](Vec2 p) { return onGrid ? Vec2(std::round(p.x / 5) * 5, std::round(p.y / 5) * 5) : p; };
    Vec2 finger = snap(Vec2(anywhere(random), anywhere(random) + 300));
    // Start on the line, so every round cuts.
    if (round % 4 < 2) finger = line[line.size() / 3];
    for (int move = 0; move < 400; ++move) {
      finger = snap(finger + Vec2(step(random), step(random)));
      for (float size : {50.0f, 45.0f}) {
        // Half of both square sides: (35 + 50) / 2 = 42.5 and (35 + 45) / 2 = 40.
        const float limit = (HaircutPoints::CUT_SIZE + size) / 2;
        bool near = false;
        // Walks the full line rather than walk.mission, since cut points still count as on the
        // line.
        for (const auto& q : line) {
          near = near || (std::fabs(q.x - finger.x) <= limit && std::fabs(q.y - finger.y) <= limit);
        }
        ASSERT_EQ(grid.isContainsMissionPoints(finger, size), near) << "round " << round << " size " << size;
      }
      // The plain walk returns no count, so the growth of its cleared list is compared with the
      // grid's return value.
      const size_t before = walk.cleared.size();
      walk.check(finger);
      ASSERT_EQ(static_cast<size_t>(grid.checkMissionPoint(finger)), walk.cleared.size() - before)
          << "round " << round << " move " << move;
    }
    // Only rounds that start on a line point must cut. Their first step is at most 30 per axis,
    // inside the reach of 35, so the start point is cleared at once.
    if (round % 4 < 2) {
      EXPECT_FALSE(walk.cleared.empty()) << "round " << round;
    }
    ASSERT_EQ(grid.getClearedPoints(), walk.cleared) << "round " << round;
    ASSERT_EQ(grid.getMissionPoints(), walk.mission) << "round " << round;
    Vec2 first;
    // The return value says whether a point is left; first is read only when there is one.
    ASSERT_EQ(grid.getFirstMissionPoint(first), !walk.mission.empty());
    if (!walk.mission.empty()) {
      EXPECT_EQ(first, walk.mission.front());
    }
  }
}
