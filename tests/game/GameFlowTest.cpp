// Whole stages on the play screen with the small fixture content: clear, miss and retry, time-out, the slide to
// the next customer, the delays before the result popup and the background pause.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "app/Constants.h"
#include "app/MainScene.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/GameTimer.h"
#include "game/StageProgressBar.h"
#include "popups/ResultPopup.h"
#include "popups/UpdateComingSoonPopup.h"

using engine::Vec2;
using game_test::GameTest;

namespace {

// The fixture's stage-1 line: y = 820, x = 300 … 415 in world points.
const std::vector<Vec2> STAGE_ONE_LINE{{300, 820}, {415, 820}};

// The fixture holds the steps that whole-stage tests share on top of GameTest. A test opens the
// play screen, lets game time pass with advance or frame, feeds touches in world points, then
// reads the view, the customer, GameManager and the popups. Since delays are checked on both sides
// of their limit, changing one advance shifts the later checks of that test as well.
class GameFlowTest : public GameTest {
protected:
  GameScene* openPlayable() {
    GameScene* scene = openGame();
    // The first stage plays the tutorial and refuses touches for its first second.
    advance(0.5f);
    // This is an EXPECT, so a view that is still locked is reported but the test runs on, and the
    // touches that follow may then fail for that reason alone.
    EXPECT_FALSE(view()->isTouchLocked());
    return scene;
  }
  // The popup is looked up afresh on each call because it comes and goes within a test: the result
  // is null before it opens and again once a retry has dismissed it.
  BasePopup* resultPopup() { return PopupManager::getPopup(PopupType::GAME_RESULT); }
  // Call this only while the result popup is open, as the lookup is used without a null check. The
  // failed ASSERT for a missing button leaves this helper alone, not the test that called it. The
  // touch lands where the button is at that moment, so let its entrance finish first.
  void tapButton(int tag) {
    auto* button = resultPopup()->getChildByTag(tag);
    ASSERT_NE(button, nullptr) << "button " << tag;
    const Vec2 at = button->convertToWorldSpaceAR(Vec2());
    press(at);
    release(at);
  }
};

}  // namespace

TEST_F(GameFlowTest, SamplesTheLineAndStartsTheClock) {
  openPlayable();
  const auto& points = customer()->getPoints().getLinePoints();
  // The line is 115 units long and both of its ends are points, so 24 points make 23 steps of 5
  // units on average.
  ASSERT_EQ(points.size(), 24u);
  EXPECT_EQ(points.front(), Vec2(300, 820));
  EXPECT_EQ(points.back(), Vec2(415, 820));
  EXPECT_GT(view()->getTimer()->getElapsedTime(), 0.5f);
  EXPECT_EQ(view()->getTimer()->getTimeLimit(), 30);
  // A 30 s stage draws its hand at half a turn.
  EXPECT_FLOAT_EQ(view()->getTimer()->getTimeoutLine()->getRotation(), 180);
  EXPECT_EQ(GameManager::getPlayCount(), 1);
}

// A clear happens in stages: the last cut marks the view as cleared at once, the report follows
// about 0.2 s later and saves the stage, locks touches and stops the clock, and the popup comes
// after a further wait. The checks follow that order.
TEST_F(GameFlowTest, ClearingEveryPointClearsTheStageAndOffersTheNextOne) {
  openPlayable();
  drag(STAGE_ONE_LINE);
  EXPECT_EQ(customer()->getHaircutProgressPercentage(), 100.0f);
  EXPECT_TRUE(view()->isStageCleared());
  EXPECT_FLOAT_EQ(view()->getProgressBar()->getPercentage(), 100.0f);
  advance(0.25f);
  EXPECT_EQ(User::getClearStage(), 1);
  EXPECT_TRUE(view()->isTouchLocked());
  EXPECT_FALSE(view()->getTimer()->isRunning());
  // Together with the 0.25 s before, 1.45 s have passed since the drag, still short of the wait.
  // The next advance brings it to 1.85 s, beyond the 0.2 s report delay plus 1.5 s.
  advance(1.2f);
  EXPECT_EQ(resultPopup(), nullptr) << "the clear popup waits 1.5 s";
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  advance(0.4f);
  ASSERT_NE(resultPopup(), nullptr);
  EXPECT_EQ(resultPopup()->getLocalZOrder(), 1000);
  EXPECT_NE(resultPopup()->getChildByTag(ResultPopup::TAG_NEXT), nullptr);
  EXPECT_EQ(resultPopup()->getChildByTag(ResultPopup::TAG_RETRY), nullptr);

  // The id is copied because customer() stands for someone else once the next stage is in place.
  const std::string firstCustomer = customer()->getCustomerData().customerId;
  advance(0.3f);  // the button rises
  tapButton(ResultPopup::TAG_NEXT);
  // The manager already counts stage 2 when the slide begins, so during the slide its stage is
  // ahead of what has fully arrived on screen.
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 2);
  EXPECT_EQ(view()->getPositionX(), 720 - 0.0f) << "the view starts the slide at the right edge";
  advance(0.4f);
  // The comparison is exact: the slide has to land on 0, not merely close to it.
  EXPECT_EQ(view()->getPositionX(), 0);
  EXPECT_EQ(customer()->getPoints().getLinePoints().size(), 16u);  // stage 2's vertical line
  EXPECT_EQ(customer()->getHaircutProgressPercentage(), 0.0f);
  EXPECT_NE(customer()->getCustomerData().customerId, firstCustomer);
  EXPECT_EQ(view()->getProgressBar()->getCurrentStageLabel()->getString(), "2");
  EXPECT_EQ(view()->getProgressBar()->getNextStageLabel()->getString(), "3");
}

TEST_F(GameFlowTest, LeavingTheLineIsAMissAndRetryReplaysTheSameStage) {
  openPlayable();
  const std::string customerId = customer()->getCustomerData().customerId;
  // The counter is not tied to this test, so the value from before the miss is kept and only the
  // increase is checked.
  const int vibrations = engine::Device::getVibrationCount();
  const float hand = view()->getTimer()->getTimeoutLine()->getRotation();
  // The finger follows the line for 30 units and then turns 55 units away from it while still
  // down, which is what makes this a miss and not a pause.
  drag({{300, 820}, {330, 820}, {330, 875}});
  EXPECT_TRUE(GameManager::getInstance()->hasState(GameState::OVER));
  EXPECT_TRUE(view()->isTouchLocked());
  EXPECT_FALSE(view()->getTimer()->isRunning());
  EXPECT_EQ(engine::Device::getVibrationCount(), vibrations + 1);
  EXPECT_NE(customer()->getChildByTag(Customer::TAG_GAME_OVER_OVERLAY), nullptr);
  // The miss must be the newest analytics line here; an event logged after it on game over would
  // break this check.
  EXPECT_NE(analyticsEvents().back().find("draw_miss"), std::string::npos);
  advance(0.9f);
  EXPECT_EQ(resultPopup(), nullptr) << "the failure popup waits 1.0 s";
  advance(0.2f);
  ASSERT_NE(resultPopup(), nullptr);
  EXPECT_NE(resultPopup()->getChildByTag(ResultPopup::TAG_RETRY), nullptr);
  EXPECT_EQ(resultPopup()->getChildByTag(ResultPopup::TAG_SKIP), nullptr) << "no rewarded video is loaded";

  advance(0.3f);
  tapButton(ResultPopup::TAG_RETRY);
  advance(0.1f);
  EXPECT_EQ(resultPopup(), nullptr);
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 1);
  EXPECT_EQ(customer()->getCustomerData().customerId, customerId);
  // The retry restores the full set of 24 points, whatever the failed drag had done to them.
  EXPECT_EQ(customer()->getPoints().getMissionPointCount(), 24u);
  EXPECT_EQ(customer()->getChildByTag(Customer::TAG_GAME_OVER_OVERLAY), nullptr);
  // The clock has to start from zero again: only the 0.1 s advance and the frames of the tap may
  // be on it.
  EXPECT_LT(view()->getTimer()->getElapsedTime(), 0.2f);
  EXPECT_TRUE(view()->getTimer()->isRunning());
  EXPECT_EQ(view()->getTimer()->getTimeoutLine()->getRotation(), hand) << "a restart keeps the hand";
  EXPECT_TRUE(view()->isTouchLocked()) << "the first stage's tutorial plays again";
}

// Finger 1 is refused even though no other finger is down. Its path from 300 to 330 lies on the
// line, so an accepted touch would have cleared points. The touch is ended as well, so that none
// is left open.
TEST_F(GameFlowTest, ASecondFingerIsDeclined) {
  openPlayable();
  director()->queueTouch(engine::Director::TouchPhase::Began, 1, Vec2(300, 820));
  frame();
  director()->queueTouch(engine::Director::TouchPhase::Moved, 1, Vec2(330, 820));
  frame();
  EXPECT_FALSE(view()->isCutting());
  EXPECT_EQ(customer()->getPoints().getClearedPoints().size(), 0u);
  director()->queueTouch(engine::Director::TouchPhase::Ended, 1, Vec2(330, 820));
  frame();
}

TEST_F(GameFlowTest, TouchesAreRefusedUntilTheResultPopupOpens) {
  openPlayable();
  drag({{300, 820}, {300, 875}});
  // Half a second after the miss lies inside the 1.0 s wait, so the game is over but no popup is
  // there to catch the touch.
  advance(0.5f);
  // The screen lock swallows the touch before the view sees it.
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  // This point is on the line, so a press that got through would start a cut and show up in the
  // next check.
  press(Vec2(360, 820));
  EXPECT_FALSE(view()->isCutting());
  release(Vec2(360, 820));
}

TEST_F(GameFlowTest, AStageWithoutTimeTimesOutOnceAtOnce) {
  User::getInstance();
  loadContent();
  // The saved stage has to be set before the scene opens, because play begins at the stage after
  // it, here stage 3.
  User::setClearStage(2);
  SceneManager::getInstance()->replace(SceneType::GAME);
  advance(1.0f);
  EXPECT_TRUE(GameManager::getInstance()->hasState(GameState::OVER));
  EXPECT_EQ(GameManager::getInstance()->getResultCount(), 1);
  int timeouts = 0;
  // The whole log is counted, not just its last line, so a second time-out in a later frame would
  // be noticed. The comparison adds 1 for each matching line.
  for (const auto& line : analyticsEvents()) timeouts += line.find("\"over_type\":\"timeout\"") != std::string::npos;
  EXPECT_EQ(timeouts, 1);
  advance(2.0f);
  EXPECT_EQ(GameManager::getInstance()->getResultCount(), 1);
}

TEST_F(GameFlowTest, TheClockRunningOutAfterTheLastCutDoesNotEndTheClearedStage) {
  openPlayable();
  GameTimer* timer = view()->getTimer();
  // Start the drag so that the last point is cut a few frames before the limit, inside the 0.2 s before the
  // clear is reported.
  while (timer->getTimeLimit() - timer->getElapsedTime() > 0.2f) frame();
  // At most 0.2 s are left on the clock and the drag has to finish within them. The two ASSERTs
  // after it confirm that this timing was met, since otherwise the rest would test an ordinary
  // time-out.
  drag(STAGE_ONE_LINE, 30.0f);
  ASSERT_TRUE(view()->isStageCleared());
  ASSERT_FALSE(GameManager::getInstance()->hasState(GameState::OVER)) << "the clock ran out before the last cut";
  advance(0.25f);
  // The values are equal although 0.25 s is more than what was left, so the elapsed time stops at
  // the limit and does not run past it.
  EXPECT_EQ(timer->getElapsedTime(), timer->getTimeLimit()) << "the limit was reached in the clear's delay";
  EXPECT_FALSE(GameManager::getInstance()->hasState(GameState::OVER));
  EXPECT_EQ(customer()->getChildByTag(Customer::TAG_GAME_OVER_OVERLAY), nullptr);
  EXPECT_EQ(User::getClearStage(), 1);
  for (const auto& line : analyticsEvents()) EXPECT_EQ(line.find("game_over"), std::string::npos) << line;
  // With the 0.25 s before, this makes 1.75 s, just over the 1.7 s of report delay and popup wait.
  advance(1.5f);
  ASSERT_NE(resultPopup(), nullptr);
  EXPECT_NE(resultPopup()->getChildByTag(ResultPopup::TAG_NEXT), nullptr);
  EXPECT_EQ(resultPopup()->getChildByTag(ResultPopup::TAG_RETRY), nullptr);
}

TEST_F(GameFlowTest, SkippingTheLastStageShowsTheUpdateNoticeAndReturnsToTheTitle) {
  // Every Java call is answered with 1, so the ads run without a device. The caller is set before
  // init, and the video is marked as loaded before the result popup decides whether to offer a
  // skip.
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 1.0f; });
  quelmar::AdsHelper::getInstance()->init(quelmar::AdsConfig{});
  quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(true);
  loadContent();
  User::setClearStage(2);  // the fixture's stage 3 is the last and has no time: it times out at once
  SceneManager::getInstance()->replace(SceneType::GAME);
  advance(1.0f);
  ASSERT_EQ(GameManager::getInstance()->getStage().stage, 3);
  ASSERT_TRUE(GameManager::getInstance()->hasState(GameState::OVER));
  // The stage timed out right after opening, so by now the failure popup's 1.0 s wait has passed.
  advance(0.5f);
  auto* result = dynamic_cast<ResultPopup*>(resultPopup());
  ASSERT_NE(result, nullptr);
  // The skip goes the player's way: the button, the video's reward and its close. The popup's own listener
  // dismisses the popup that holds it and must not touch what it freed.
  const engine::Node* skip = result->getChildByTag(ResultPopup::TAG_SKIP);
  ASSERT_NE(skip, nullptr) << "a rewarded video is ready";
  // The video plays for a while: by its close the popup's own button animations have long ended.
  advance(0.5f);
  tapButton(ResultPopup::TAG_SKIP);
  advance(5.0f);
  auto* ads = quelmar::AdsHelper::getInstance()->getEventDispatcher();
  // The reward comes before the close, as with a video watched to its end. After the frame that
  // follows, result and skip may point to freed nodes, so nothing below uses them.
  ads->dispatchRewardedEvent("coin", 1);
  ads->dispatchClosedEvent(quelmar::AdType::REWARDED_VIDEO);
  frame();
  EXPECT_EQ(User::getClearStage(), 3);
  advance(0.5f);
  EXPECT_EQ(GameManager::getInstance()->getStage().stage, 3) << "no stage after the last one slides in";
  BasePopup* notice = PopupManager::getPopup(PopupType::UPDATE_COMING_SOON);
  ASSERT_NE(notice, nullptr);
  // Dismissing the notice is what starts the way back to the title; the second after it leaves
  // time for the scene switch.
  notice->dismiss();
  advance(1.0f);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  EXPECT_TRUE(GameManager::isNullInstance());
}

TEST_F(GameFlowTest, TheClockStopsInTheBackground) {
  openPlayable();
  const float before = view()->getTimer()->getElapsedTime();
  // The event takes effect within the call, so the pause can be checked without running a frame.
  director()->getEventDispatcher()->dispatchCustomEvent(constants::EVENT_ENTER_BACKGROUND);
  EXPECT_TRUE(GameManager::getInstance()->isPaused());
  advance(2.0f);
  EXPECT_FLOAT_EQ(view()->getTimer()->getElapsedTime(), before);
  director()->getEventDispatcher()->dispatchCustomEvent(constants::EVENT_ENTER_FOREGROUND);
  EXPECT_FALSE(GameManager::getInstance()->isPaused());
  advance(1.0f);
  // The clock moves in whole frames, so a small tolerance is allowed around one second.
  EXPECT_NEAR(view()->getTimer()->getElapsedTime(), before + 1.0f, 0.02f);
}

TEST_F(GameFlowTest, MovesOutsideTheHairPauseTheCutWithoutAMiss) {
  openPlayable();
  press(Vec2(100, 100));  // outside the hair: claimed, no cut
  EXPECT_FALSE(view()->isCutting());
  move(Vec2(105, 100));
  EXPECT_FALSE(view()->isCutting());
  EXPECT_FALSE(GameManager::getInstance()->hasState(GameState::OVER));
  move(Vec2(300, 820));  // into the hair, on the line
  EXPECT_TRUE(view()->isCutting());
  EXPECT_TRUE(view()->getClipper()->isVisible());
  move(Vec2(300.5f, 820));  // shorter than a point: no cut
  // Only the touch at (300, 820) has cut anything. At about 5 units between points, eight points
  // are some 35 units of line from a single touch, and the half-unit move adds none.
  EXPECT_EQ(customer()->getPoints().getClearedPoints().size(), 8u);
  release(Vec2(300.5f, 820));
  EXPECT_FALSE(view()->isCutting());
  EXPECT_FALSE(view()->getClipper()->isVisible());
}

TEST_F(GameFlowTest, LeavingThePlayScreenDestroysTheManager) {
  GameScene* scene = openPlayable();
  scene->replaceScene(SceneType::MAIN, {});
  EXPECT_TRUE(GameManager::isNullInstance());
}

TEST_F(GameFlowTest, ALeaveDroppedDuringASwitchKeepsTheGameRunning) {
  loadContent();
  SceneManager::getInstance()->replace(SceneType::GAME);
  // After 0.05 s the play scene is already current and has its manager, but the switch to it is
  // still running. That is the window in which another switch is refused.
  advance(0.05f);
  auto* scene = dynamic_cast<GameScene*>(SceneManager::getScene());
  ASSERT_NE(scene, nullptr);
  ASSERT_FALSE(GameManager::isNullInstance());
  ASSERT_TRUE(SceneManager::getInstance()->isReplacing());
  // The scene may only end the game if its switch is accepted. Otherwise it would stay on screen
  // without a manager.
  scene->replaceScene(SceneType::MAIN, {});
  EXPECT_FALSE(GameManager::isNullInstance());
  EXPECT_EQ(SceneManager::getScene(), scene);
  EXPECT_FALSE(GameManager::getInstance()->hasState(GameState::EXITED));
  advance(1.0f);
  scene->replaceScene(SceneType::MAIN, {});
  EXPECT_TRUE(GameManager::isNullInstance());
}

TEST_F(GameFlowTest, FinishedStagesLeaveNoMoreTexturesThanTheBudget) {
  engine::TextureCache* cache = engine::TextureCache::getInstance();
  openPlayable();
  // Room for what stage 1 shows and little more: the next customers must push the unused ones out.
  struct BudgetReset {
    // The cache is shared by the whole process. Restoring the budget in a destructor covers a
    // failed ASSERT too, which returns early and would otherwise leave later tests with the small
    // budget.
    ~BudgetReset() { engine::TextureCache::getInstance()->setBudgetBytes(engine::TextureCache::DEFAULT_BUDGET_BYTES); }
  } reset;
  // The budget is a quarter above what is cached now: 4,000,000 bytes in use would give 5,000,000.
  cache->setBudgetBytes(cache->getCachedBytes() + cache->getCachedBytes() / 4);
  // Only the path is kept, as it is also the cache key; the sprite and its texture may be gone by
  // the time of the check.
  const std::string firstLine = customer()->getHaircutLineSprite()->getTexture()->getPath();
  drag(STAGE_ONE_LINE);
  // This covers the 0.2 s report delay, the 1.5 s popup wait and the 0.3 s in which the button
  // rises.
  advance(2.2f);
  ASSERT_NE(resultPopup(), nullptr);
  tapButton(ResultPopup::TAG_NEXT);
  advance(1.0f);
  ASSERT_EQ(GameManager::getInstance()->getStage().stage, 2);
  EXPECT_EQ(customer()->getPoints().getLinePoints().size(), 16u) << "stage 2's line, sampled from its own file";
  EXPECT_EQ(cache->getTextureForKey(firstLine), nullptr) << "stage 1's line was pushed out";
}
