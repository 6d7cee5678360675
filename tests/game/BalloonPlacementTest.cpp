// The speech balloon keeps off the cut: over the crown when the line stays clear of that spot, beside the chin
// otherwise; and the chin spot itself lies clear of the hair's box and inside the narrowest (phone) window.

#include <gtest/gtest.h>

#include <vector>

#include "game/BalloonPlacement.h"

using engine::Vec2;

namespace {

TEST(BalloonPlacementTest, GoesWhereTheCutIsNot) {
  const float reachX = BalloonPlacement::WIDTH * 0.5f + BalloonPlacement::POP_ROOM + BalloonPlacement::CUT_REACH;
  const Vec2 crown = BalloonPlacement::OVER_CROWN;
  struct Case {
    const char* name;
    std::vector<Vec2> line;
    Vec2 expected;
  };
  const Case cases[] = {
      {"no line", {}, BalloonPlacement::OVER_CROWN},
      {"a line on the left of the crown", {Vec2(-250, 250), Vec2(-150, 350)}, BalloonPlacement::OVER_CROWN},
      {"a line across the crown's top", {Vec2(-100, 300), Vec2(0, 320), Vec2(100, 300)}, BalloonPlacement::BESIDE_CHIN},
      {"a line just out of the cut's reach", {Vec2(crown.x - reachX - 1, crown.y)}, BalloonPlacement::OVER_CROWN},
      {"a line just within it", {Vec2(crown.x - reachX + 1, crown.y)}, BalloonPlacement::BESIDE_CHIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 got = BalloonPlacement::choose(c.line);
    EXPECT_EQ(got, c.expected) << got.x << ", " << got.y;
  }
}

TEST(BalloonPlacementTest, TheChinSpotIsClearOfTheHairAndOnThePhonesScreen) {
  // The hair's box, relative to the window's centre: 600 × 500 centred 180 points above it.
  const float hairBottom = 180.0f - 250.0f;
  const Vec2 chin = BalloonPlacement::BESIDE_CHIN;
  const float grown = BalloonPlacement::POP_SCALE;
  EXPECT_LT(chin.y + BalloonPlacement::HEIGHT * 0.5f * grown, hairBottom);
  EXPECT_LE(chin.x + BalloonPlacement::WIDTH * 0.5f, 720.0f * 0.5f);
  // Above the result popup's buttons, whose middle is 205 points over the window's bottom (1280 high).
  EXPECT_GT(chin.y - BalloonPlacement::HEIGHT * 0.5f * grown, 205.0f + 60.0f - 640.0f);
}

}  // namespace
