// The tracer's path along a line: the centre of the drawn stroke, found from the points the game samples of it, so
// that a walk along the path at a speed takes the line's own length ÷ that speed; and the cursor on the path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/LineTracer.h"

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265f;
// The stroke of the shipped line images, in pixels.
constexpr float kWidth = 16.0f;

float segmentDistance(const Vec2& p, const Vec2& a, const Vec2& b) {
  const Vec2 ab = b - a;
  const float t = ab.lengthSquared() > 0 ? std::clamp((p - a).dot(ab) / ab.lengthSquared(), 0.0f, 1.0f) : 0.0f;
  return p.distance(a + ab * t);
}

float polylineDistance(const Vec2& p, const std::vector<Vec2>& line) {
  float best = p.distance(line.front());
  for (size_t i = 1; i < line.size(); ++i) best = std::min(best, segmentDistance(p, line[i - 1], line[i]));
  return best;
}

float polylineLength(const std::vector<Vec2>& line) {
  float total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += line[i - 1].distance(line[i]);
  return total;
}

// The points the game samples of a line image with this path drawn as a round-capped stroke: every 5-pixel grid
// position that the stroke's antialiased edge reaches.
std::vector<Vec2> sampleStroke(const std::vector<std::vector<Vec2>>& pieces) {
  std::vector<Vec2> points;
  for (int x = 0; x < 600; x += 5) {
    for (int y = 0; y < 500; y += 5) {
      const Vec2 p(static_cast<float>(x), static_cast<float>(y));
      for (const auto& piece : pieces) {
        if (polylineDistance(p, piece) <= kWidth * 0.5f + 0.7f) {
          points.push_back(p);
          break;
        }
      }
    }
  }
  return points;
}

std::vector<Vec2> curve(int steps, float (*x)(float), float (*y)(float)) {
  std::vector<Vec2> line;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    line.emplace_back(x(t), y(t));
  }
  return line;
}

std::vector<Vec2> star(Vec2 centre, float outer, float inner, int tips) {
  std::vector<Vec2> line;
  for (int i = 0; i <= 2 * tips; ++i) {
    const float r = i % 2 == 0 ? outer : inner;
    const float a = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(tips);
    line.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
  }
  return line;
}

struct Case {
  const char* name;
  std::vector<std::vector<Vec2>> pieces;
  bool closed;
  float tolerance;  // of the length, as a part of it
};

std::vector<Case> strokes() {
  return {
      {"straight", {{Vec2(100, 200), Vec2(450, 200)}}, false, 0.01f},
      {"slant at 22.5 degrees", {{Vec2(100, 100), Vec2(100 + 350 * 0.924f, 100 + 350 * 0.383f)}}, false, 0.015f},
      {"wave",
       {curve(
           300, [](float t) { return 60 + 480 * t; }, [](float t) { return 250 + 60 * std::sin(2 * kPi * 2 * t); })},
       false,
       0.015f},
      {"circle",
       {curve(
           300, [](float t) { return 300 + 90 * std::cos(2 * kPi * t); },
           [](float t) { return 250 + 90 * std::sin(2 * kPi * t); })},
       true,
       0.015f},
      {"spiral",
       {curve(
           400, [](float t) { return 300 + (30 + 80 * t) * std::cos(2 * kPi * 1.2f * t); },
           [](float t) { return 250 + (30 + 80 * t) * std::sin(2 * kPi * 1.2f * t); })},
       false,
       0.02f},
      {"figure eight, crossing itself",
       {curve(
           400, [](float t) { return 300 + 150 * std::sin(2 * kPi * t); },
           [](float t) { return 250 + 80 * std::sin(4 * kPi * t); })},
       true,
       0.02f},
      {"zigzag with sharp teeth",
       {{Vec2(60, 200), Vec2(120, 300), Vec2(180, 200), Vec2(240, 300), Vec2(300, 200), Vec2(360, 300)}},
       false,
       0.02f},
      {"square steps", {{Vec2(80, 150), Vec2(80, 300), Vec2(220, 300), Vec2(220, 150), Vec2(360, 150)}}, false, 0.02f},
      {"five-pointed star", {star(Vec2(300, 250), 150, 75, 5)}, true, 0.04f},
      {"two pieces", {{Vec2(60, 100), Vec2(260, 100)}, {Vec2(340, 300), Vec2(540, 300)}}, false, 0.015f},
  };
}

// The path follows the stroke: its length is the drawn path's, it never strays from the stroke by more than a
// quarter of its width, it starts at an end of an open line, and it passes within the cut's reach of every point.
TEST(LineTracerTest, FollowsTheMiddleOfTheStrokeForItsWholeLength) {
  for (const Case& c : strokes()) {
    SCOPED_TRACE(c.name);
    const std::vector<Vec2> points = sampleStroke(c.pieces);
    LineTracer tracer;
    tracer.build(points);
    ASSERT_FALSE(tracer.isEmpty());
    float drawn = 0;
    for (const auto& piece : c.pieces) drawn += polylineLength(piece);
    // Between separate pieces the path hops straight across (its longest step); that hop is not part of the line.
    float hop = 0;
    for (size_t i = 1; c.pieces.size() > 1 && i < tracer.getPath().size(); ++i) {
      hop = std::max(hop, tracer.getPath()[i - 1].distance(tracer.getPath()[i]));
    }
    EXPECT_NEAR(tracer.getLength() - hop, drawn, drawn * c.tolerance);

    for (const Vec2& p : tracer.getPath()) {
      float nearest = 1e9f;
      for (const auto& piece : c.pieces) nearest = std::min(nearest, polylineDistance(p, piece));
      EXPECT_LE(nearest, kWidth * 0.25f) << p.x << ", " << p.y;
    }
    if (!c.closed) {
      const Vec2 start = tracer.getStart();
      float toEnd = 1e9f;
      for (const auto& piece : c.pieces) {
        toEnd = std::min({toEnd, start.distance(piece.front()), start.distance(piece.back())});
      }
      EXPECT_LE(toEnd, kWidth * 0.5f) << "starts at " << start.x << ", " << start.y;
    }
    for (const Vec2& q : points) {
      EXPECT_LE(polylineDistance(q, tracer.getPath()), 17.5f) << q.x << ", " << q.y;
    }
  }
}

TEST(LineTracerTest, NoPointsGiveNoPathAndOnePointAPathOfOne) {
  LineTracer empty;
  empty.build({});
  EXPECT_TRUE(empty.isEmpty());
  Vec2 at;
  EXPECT_FALSE(empty.advance(1, at));
  LineTracer single;
  single.build({Vec2(40, 25)});
  ASSERT_EQ(single.getPath().size(), 1u);
  EXPECT_EQ(single.getStart(), Vec2(40, 25));
  EXPECT_EQ(single.getLength(), 0.0f);
}

TEST(LineTracerTest, AdvanceWalksTheSegmentsAndStopsAtTheEnd) {
  LineTracer tracer;
  tracer.setPath({Vec2(0, 0), Vec2(5, 0), Vec2(5, 5)});
  Vec2 at;
  ASSERT_TRUE(tracer.advance(2.5f, at));
  EXPECT_EQ(at, Vec2(2.5f, 0));
  ASSERT_TRUE(tracer.advance(5.0f, at));
  EXPECT_NEAR(at.x, 5.0f, 1e-5);
  EXPECT_NEAR(at.y, 2.5f, 1e-5);
  ASSERT_TRUE(tracer.advance(100, at));
  EXPECT_EQ(at, Vec2(5, 5));
  EXPECT_TRUE(tracer.isFinished());
  EXPECT_FALSE(tracer.advance(1, at));
  EXPECT_FLOAT_EQ(tracer.getLength(), 10.0f);
  tracer.setPath({Vec2(1, 1), Vec2(2, 1)});
  EXPECT_FALSE(tracer.isFinished()) << "a new path starts again at its beginning";
  ASSERT_TRUE(tracer.advance(0.5f, at));
  EXPECT_EQ(at, Vec2(1.5f, 1));
}

}  // namespace
