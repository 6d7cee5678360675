// The customer's cut: stamp spacing along a drag, the previous location left out, the hit limits per stage,
// reporting progress, and setCustomer's identity rule.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "LogCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;
using game_test::GameTest;

namespace {

// Drives a real Customer node, prepared with the stage 1 line, through drags, hit tests and
// customer changes, and judges it by stamp counts, cleared points and reported percentages. SetUp
// loads the content first, then creates and retains the node, and sets the line last. The listener
// appends each progress report to a shared list. Drags are given as current location first,
// previous location second.
class CustomerTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    loadContent();
    node = Customer::create();
    ASSERT_NE(node, nullptr);
    node->retain();
    node->setOnHaircutProgressListener([this](float p) { reported.push_back(p); });
    node->setHaircutLine(Database::getInstance()->getStage(1));
  }
  void TearDown() override {
    node->release();
    GameTest::TearDown();
  }
  Customer* node = nullptr;
  std::vector<float> reported;
};

}  // namespace

TEST_F(CustomerTest, StampsEveryFourPointsFromTheCurrentLocation) {
  struct Case {
    float length;
    long stamps;
  };
  // Stamps sit 0, 4, 8 … points from the current location, as long as they fall short of the
  // previous one. Length 10 gives 0, 4 and 8; length 8 gives only 0 and 4, because 8 is the
  // previous location; 0.5 gives just 0, and a drag without length gives none.
  const Case cases[] = {{10, 3}, {8, 2}, {4, 1}, {0.5f, 1}, {0, 0}};
  for (const auto& c : cases) {
    const long before = node->getStampCount();
    const size_t reports = reported.size();
    node->haircut(Vec2(100 + c.length, 100), Vec2(100, 100));
    EXPECT_EQ(node->getStampCount() - before, c.stamps) << "length " << c.length;
    EXPECT_EQ(reported.size(), reports + 1) << "progress is reported even without stamps";
  }
}

TEST_F(CustomerTest, ThePreviousLocationItselfIsNotStamped) {
  // The line runs along y = 820; a stamp at y = 855 reaches it, stamps at 859 and above do not.
  node->haircut(Vec2(300, 863), Vec2(300, 855));
  EXPECT_EQ(node->getPoints().getClearedPoints().size(), 0u);
  // The same segment the other way round stamps y = 855 and 859, and the first of these is 35 from
  // the line.
  node->haircut(Vec2(300, 855), Vec2(300, 863));
  EXPECT_EQ(node->getPoints().getClearedPoints().size(), 8u);  // x = 300 … 335
  // Eight of the line's 24 points are cleared, about 33.3 percent.
  EXPECT_FLOAT_EQ(reported.back(), 8.0f / 24.0f * 100.0f);
}

TEST_F(CustomerTest, CoveringEveryPointReportsExactly100) {
  // Each drag is 7 long and stamps at x + 7 and x + 3. The nineteen drags run from 300 to 433
  // without a break.
  for (float x = 300; x < 430; x += 7) node->haircut(Vec2(x + 7, 820), Vec2(x, 820));
  EXPECT_EQ(node->getHaircutProgressPercentage(), 100.0f);
  EXPECT_EQ(reported.back(), 100.0f);
}

TEST_F(CustomerTest, OnTheLineLimitIs42Point5UpToStageTenAnd40After) {
  StageData early;
  early.stage = 10;
  early.missionPointSize = 50;
  StageData late;
  late.stage = 11;
  late.missionPointSize = 45;
  // 42 from the line lies within 42.5 but beyond 40. The limits fit half of missionPointSize plus
  // 17.5: 25 + 17.5 and 22.5 + 17.5. The point at y = 860 is exactly 40 away, so the limit itself
  // still counts as a hit.
  const Vec2 beside(300, 820 + 42);
  EXPECT_TRUE(node->isContainsMissionPoints(beside, early));
  EXPECT_FALSE(node->isContainsMissionPoints(beside, late));
  EXPECT_TRUE(node->isContainsMissionPoints(Vec2(300, 860), late));
}

TEST_F(CustomerTest, AMissingLineImageLeavesNoPointsAndSaysSoOnce) {
  // The warning is once per stage for the process: a repeated run asks for a stage no earlier run asked for.
  static int nextMissingStage = 900;
  StageData missing;
  missing.stage = nextMissingStage++;
  testing_support::LogCapture log;
  node->setHaircutLine(missing);
  EXPECT_TRUE(node->getPoints().getLinePoints().empty());
  EXPECT_FALSE(node->isContainsMissionPoints(Vec2(300, 820), missing));
  EXPECT_EQ(node->getHaircutProgressPercentage(), 0.0f);
  node->setHaircutLine(missing);
  EXPECT_EQ(log.count("stage " + std::to_string(missing.stage) + " has no line image"), 1);
}

TEST_F(CustomerTest, SetCustomerWithTheShownIdentifierChangesNothing) {
  node->setCustomer(CustomerData{"ann", {1, 2, 3}, {4, 5, 6}});
  node->setCustomer(CustomerData{"ann", {9, 9, 9}, {8, 8, 8}});
  EXPECT_EQ(node->getCustomerData().hairColor, engine::Color3B(1, 2, 3));
  EXPECT_EQ(node->getCustomerData().hairParticleColor, engine::Color3B(4, 5, 6));
  EXPECT_EQ(node->getHair()->getColor(), engine::Color3B(1, 2, 3));
  // Only another identifier lets new colours through to the hair.
  node->setCustomer(CustomerData{"ben", {7, 7, 7}, {6, 6, 6}});
  EXPECT_EQ(node->getHair()->getColor(), engine::Color3B(7, 7, 7));
}

TEST_F(CustomerTest, ParticleBurstsAreThrottledAndPooled) {
  double now = 10.0;
  node->setClock([&] { return now; });
  auto bursts = [&] {
    size_t n = 0;
    for (auto* child : node->getChildren()) {
      auto* system = dynamic_cast<engine::ParticleSystem*>(child);
      // Counts systems still running, while pooled below counts finished ones too.
      n += system && !system->isFinished() ? 1 : 0;
    }
    return n;
  };
  auto pooled = [&] {
    size_t n = 0;
    for (auto* child : node->getChildren()) n += dynamic_cast<engine::ParticleSystem*>(child) ? 1 : 0;
    return n;
  };
  node->runHaircutAction(Vec2(300, 820));
  now += 0.03;
  node->runHaircutAction(Vec2(300, 820));
  EXPECT_EQ(bursts(), 1u) << "within 0.07 s";
  now += 0.05;
  // At 10.08 this is 0.08 s after the first burst but only 0.05 s after the refused call, so the
  // wait is measured from the last burst that started.
  node->runHaircutAction(Vec2(300, 820));
  EXPECT_EQ(bursts(), 2u);
  const size_t pool = pooled();
  // Steps of 0.08 s pass the throttle each time.
  for (int i = 0; i < 100; ++i) {
    now += 0.08;
    node->runHaircutAction(Vec2(300, 820));
  }
  EXPECT_EQ(pooled(), pool) << "bursts reuse the pool";
}
