// The headless driver's game commands: the bounds of trace's speed and fraction, autoplay's stage count, and an
// autoplay run that reaches the content's last stage, and one that loops past it.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "GameFixture.h"
#include "devtools/AutoPlayer.h"
#include "devtools/GameDriver.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "game/LineTracer.h"
#include "popups/PopupManager.h"
#include "popups/ResultPopup.h"

namespace {

// Feeds short command scripts to a HeadlessDriver over the game fixture, then checks the exit
// code, the error line, the frame counter and the state the game is left in. SetUp makes a new
// driver for each test, so getFrame() counts from that test's start. Tests on the shipped stages
// set the assets root before they load or open the game. The launch options and the autoplayer are
// reached through global accessors, so their state is not tied to one driver.
class GameDriverTest : public game_test::GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    // Headless, the autoplayer leaves the end of the run to the driver's autoplay command.
    engine::launchOptions().headless = true;
    registerGameDriverExtensions();
    driver = std::make_unique<engine::HeadlessDriver>(nullptr, out, err);
  }
  // The driver goes first, while the fixture's game still exists. The launch options outlive the
  // test, so they return to their defaults; headless would otherwise stay on for the next one.
  void TearDown() override {
    driver.reset();
    engine::launchOptions() = engine::LaunchOptions();
    GameTest::TearDown();
  }
  // Empties err first, so errorHas sees this script's messages alone. The name s.txt comes back in
  // them with the script's line number, as in s.txt:2 for its second line.
  int run(const std::string& script) {
    err.str("");
    return driver->run(script, "s.txt");
  }
  bool errorHas(const std::string& text) const { return err.str().find(text) != std::string::npos; }

  std::ostringstream out, err;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

TEST_F(GameDriverTest, TraceRefusesSpeedsAndFractionsOutOfBounds) {
  // 1e39 fits a double but is above the largest float, about 3.4e38. The second row has a good
  // speed throughout, so only the fraction or the extra third argument can be the cause.
  const char* const scripts[] = {
      "trace 0",     "trace -450",     "trace nan",     "trace inf",     "trace 1e39",     "trace fast",
      "trace 450 0", "trace 450 -0.5", "trace 450 1.5", "trace 450 nan", "trace 450 -inf", "trace 450 0.5 1",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    EXPECT_EQ(run(script), engine::HeadlessDriver::EXIT_FAILED);
    EXPECT_TRUE(errorHas("s.txt:1: trace failed: trace takes [SPEED > 0] [0 < FRACTION <= 1]")) << err.str();
  }
  EXPECT_EQ(driver->getFrame(), 0) << "a refused trace waits for nothing";
}

TEST_F(GameDriverTest, TraceStopsAtItsFractionAndNeedsFingerZeroUp) {
  openGame();
  ASSERT_EQ(run("trace 450 0.5"), engine::HeadlessDriver::EXIT_OK) << err.str();
  const float progress = view()->getCustomer()->getPoints().getProgressPercentage();
  EXPECT_GE(progress, 50.0f);
  EXPECT_LT(progress, 100.0f);
  EXPECT_FALSE(driver->isFingerDown(0));

  EXPECT_EQ(run("press 10 10\ntrace"), engine::HeadlessDriver::EXIT_FAILED);
  EXPECT_TRUE(errorHas("s.txt:2: trace failed: trace: finger 0 is already down")) << err.str();
}

// The stroke follows the line at the speed asked: one move a frame, the whole line in its length ÷ SPEED (plus the
// frames of the press and the lift), at a slow pace on the shipped first stage and a fast one on the second.
TEST_F(GameDriverTest, TraceTakesTheLinesLengthOverItsSpeed) {
  files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
  openGame();
  for (float speed : {120.0f, 600.0f}) {
    SCOPED_TRACE(speed);
    ASSERT_EQ(run("frames 90"), engine::HeadlessDriver::EXIT_OK) << "past the line's fade-in and the tutorial";
    LineTracer tracer;
    tracer.build(customer()->getPoints().getLinePoints());
    const float length = tracer.getLength();
    ASSERT_GT(length, 100.0f);
    const long before = driver->getFrame();
    ASSERT_EQ(run("trace " + std::to_string(speed)), engine::HeadlessDriver::EXIT_OK) << err.str();
    const long moves = driver->getFrame() - before - 2;
    EXPECT_NEAR(static_cast<float>(moves), std::ceil(length / speed * 60.0f), 1.0f);
    EXPECT_EQ(customer()->getPoints().getProgressPercentage(), 100.0f);
    // On to the next stage, as a player would.
    ASSERT_EQ(run("wait 2.5"), engine::HeadlessDriver::EXIT_OK);
    BasePopup* result = PopupManager::getPopup(PopupType::GAME_RESULT);
    ASSERT_NE(result, nullptr);
    // Converting the zero vector relative to the anchor gives the button's anchor point in world
    // coordinates, which is where the tap goes.
    const engine::Vec2 next = result->getChildByTag(ResultPopup::TAG_NEXT)->convertToWorldSpaceAR(engine::Vec2());
    ASSERT_EQ(run("tap " + std::to_string(next.x) + " " + std::to_string(next.y) + "\nwait 1"),
              engine::HeadlessDriver::EXIT_OK);
  }
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 3);
}

TEST_F(GameDriverTest, AutoplayTakesAWholeNumberOfStages) {
  const char* const scripts[] = {"autoplay 2x",  "autoplay 0",    "autoplay -1",
                                 "autoplay 1.5", "autoplay 1e20", "autoplay 1 2"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    EXPECT_EQ(run(script), engine::HeadlessDriver::EXIT_FAILED);
    EXPECT_TRUE(errorHas("s.txt:1: autoplay failed: autoplay takes a whole number of stages above 0")) << err.str();
    EXPECT_FALSE(AutoPlayer::getInstance()->isRunning());
  }
}

TEST_F(GameDriverTest, AutoplayEndsWithTheContentsLastStage) {
  files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
  loadContent();
  const int last = Database::getInstance()->getLastStage().stage;
  // Marking the stage before the last as cleared makes the game scene open on the last one, so
  // this comes before the scene change.
  User::setClearStage(last - 1);
  SceneManager::getInstance()->replace(SceneType::GAME);
  advance(1.0f);
  ASSERT_EQ(GameManager::getInstance()->getStage().stage, last);

  EXPECT_EQ(run("autoplay 3"), engine::HeadlessDriver::EXIT_FAILED);
  EXPECT_TRUE(errorHas("s.txt:1: autoplay failed: autoplay: the content ends after 1 of 3 stages")) << err.str();
  // The run is over but short of the three stages asked for, which is why isDone and allCleared
  // differ here.
  EXPECT_EQ(AutoPlayer::getInstance()->getCleared(), 1);
  EXPECT_TRUE(AutoPlayer::getInstance()->isDone());
  EXPECT_FALSE(AutoPlayer::getInstance()->allCleared());
  EXPECT_LT(driver->getFrame(), 60 * 60) << "the run ends with the last stage, not at the frame limit";
}

TEST_F(GameDriverTest, ALoopingAutoplayStartsTheContentAgainAfterItsLastStage) {
  files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
  loadContent();
  const int last = Database::getInstance()->getLastStage().stage;
  User::setClearStage(last - 1);
  SceneManager::getInstance()->replace(SceneType::GAME);
  advance(1.0f);
  ASSERT_EQ(GameManager::getInstance()->getStage().stage, last);

  AutoPlayer::getInstance()->setLooping(true);
  ASSERT_EQ(run("autoplay 3"), engine::HeadlessDriver::EXIT_OK) << err.str();
  EXPECT_TRUE(AutoPlayer::getInstance()->allCleared());
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 2) << "the last stage, then 1 and 2 from the title";
  // Saved progress starts over as well: it was last - 1 before the run and now holds the second
  // stage of the new round.
  EXPECT_EQ(User::getClearStage(), 2);
}

TEST_F(GameDriverTest, SoakTakesAPositiveNumberOfMinutes) {
  // The minutes have no default, so a bare soak is refused. 1e9 is above 0 and still gets the same
  // message, so the range has an upper end too.
  for (const char* script : {"soak", "soak 0", "soak -1", "soak nan", "soak 1 2", "soak 1e9"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(run(script), engine::HeadlessDriver::EXIT_FAILED);
    EXPECT_TRUE(errorHas("s.txt:1: soak failed: soak takes a number of minutes above 0")) << err.str();
  }
  EXPECT_EQ(driver->getFrame(), 0);
}

}  // namespace
