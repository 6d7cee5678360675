// The cut mask on real OpenGL ES 2 (offscreen): stamps land as 35 × 35 white squares from the current location
// back towards the previous one (which is left out), and the same drag always erases the same pixels.

#include <gtest/gtest.h>

#include <cstring>

#include "GameFixture.h"
#include "engine/OffscreenGL.h"
#include "engine/scene/RenderTexture.h"

using engine::Vec2;
using game_test::GameTest;

namespace {

class CutMaskTest : public GameTest {
protected:
  // A fresh customer with the stage-1 fixture line, its mask drawn by the offscreen GL renderer.
  engine::Image cut(const std::vector<std::pair<Vec2, Vec2>>& moves) {
    engine::testing::OffscreenGL* gl = engine::testing::offscreenGL();
    if (!gl) return engine::Image();
    auto* customer = Customer::create();
    customer->retain();
    customer->getCutTexture()->setRenderer(gl->renderer.get());
    customer->setOnHaircutProgressListener([](float) {});
    customer->setHaircutLine(Database::getInstance()->getStage(1));
    for (const auto& [current, previous] : moves) customer->haircut(current, previous);
    engine::Image mask = customer->getCutTexture()->newImage();
    customer->release();
    return mask;
  }
  static engine::Color4B at(const engine::Image& mask, int x, int y) {
    return mask.getPixel(x, mask.getHeight() - 1 - y);
  }
};

}  // namespace

TEST_F(CutMaskTest, StampsCoverTheDragButNotThePreviousLocation) {
  loadContent();
  // From (300, 820) back towards (260, 820): stamps at x = 300, 296 … 264, each ±17.5.
  const engine::Image mask = cut({{Vec2(300, 820), Vec2(260, 820)}});
  ASSERT_EQ(mask.getWidth(), 720);
  ASSERT_EQ(mask.getHeight(), 1280);
  struct Probe {
    int x, y;
    bool erased;
  };
  const Probe probes[] = {
      {300, 820, true},  {316, 836, true},  {248, 804, true},   // inside the stamped band
      {320, 820, false}, {300, 840, false}, {300, 800, false},  // beyond its edges
      {244, 820, false},                                        // only a stamp at the previous location reaches here
      {100, 100, false},
  };
  for (const auto& p : probes) {
    const engine::Color4B pixel = at(mask, p.x, p.y);
    if (p.erased) {
      EXPECT_EQ(pixel.a, 255) << p.x << "," << p.y;
    } else {
      EXPECT_EQ(pixel.a, 0) << p.x << "," << p.y;
    }
  }
}

TEST_F(CutMaskTest, TheSameDragErasesTheSameMaskEveryTime) {
  loadContent();
  std::vector<std::pair<Vec2, Vec2>> moves;
  Vec2 previous(250, 815);
  for (int i = 1; i <= 40; ++i) {
    const Vec2 current(250 + 4.3f * i, 815 + 6 * std::sin(i * 0.4f));
    moves.push_back({current, previous});
    previous = current;
  }
  const engine::Image first = cut(moves);
  const engine::Image second = cut(moves);
  ASSERT_FALSE(first.isEmpty());
  ASSERT_EQ(first.getDataSize(), second.getDataSize());
  EXPECT_EQ(std::memcmp(first.getData(), second.getData(), first.getDataSize()), 0);
  size_t erased = 0;
  for (int y = 0; y < first.getHeight(); ++y) {
    for (int x = 0; x < first.getWidth(); ++x) erased += first.getPixel(x, y).a == 255 ? 1 : 0;
  }
  EXPECT_GT(erased, 35u * 170u);
}
