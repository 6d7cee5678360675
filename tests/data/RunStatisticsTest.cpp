// Run counts and dates across launches, phone/tablet by aspect ratio, background stay time, the screen-wide
// touch lock and delayed calls.

#include "ShellFixture.h"

#include <limits>

#include "app/Constants.h"
#include "data/QMScheduleHelper.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using shell_test::ShellTest;
using shell_test::utc;

namespace {

// The clock `now` and the stored values carry over between launches of one test, so a test can
// play several runs of the app in a row by calling launch() again with a later time.
class RunStatisticsTest : public ShellTest {
protected:
  // One application launch at `when`: the run is counted and the listeners installed.
  void launch(double when) {
    // Ending the previous instance makes the init() below act as a new run of the app. The stored
    // count is kept, which is why a second launch in the same test reads 2.
    if (QMDirector::hasInstance()) QMDirector::end();
    // The clock has to be set before init(), because init() stamps the run with the current time.
    now = when;
    QMDirector::init();
  }
};

TEST_F(RunStatisticsTest, FirstLaunchRecordsCountAndDates) {
  launch(utc(2026, 3, 10, 9, 30));
  EXPECT_EQ(QMDirector::getRunCount(), 1);
  EXPECT_TRUE(QMDirector::isFirstRun());
  EXPECT_TRUE(QMDirector::isTodayFirstRun());
  EXPECT_EQ(QMDirector::getFirstRunTime(), static_cast<int64_t>(utc(2026, 3, 10, 9, 30)));
  EXPECT_EQ(QMDirector::getLastRunTime(), QMDirector::getFirstRunTime());
  EXPECT_EQ(QMDirector::getTodayDate(), "2026-03-10");
  EXPECT_EQ(store()->getString(QMDirector::KEY_FIRST_RUN_TIME), std::to_string(static_cast<long>(now)));
}

// Each row builds on the store left by the rows before it, so the order matters: runCount goes up
// by one a row, while todayFirstRun turns true again only when the calendar date differs from that
// of the previous launch.
TEST_F(RunStatisticsTest, LaunchesAcrossDays) {
  struct Launch {
    double when;
    int runCount;
    bool todayFirstRun;
    const char* todayDate;
  };
  // The first run time is fixed by this launch, and every later row must still read it back
  // unchanged.
  const double first = utc(2026, 3, 10, 8);
  const Launch launches[] = {
      {first, 1, true, "2026-03-10"},
      {utc(2026, 3, 10, 23, 59, 59), 2, false, "2026-03-10"},  // same calendar day
      {utc(2026, 3, 11, 0, 0, 0), 3, true, "2026-03-11"},      // first second of the next day
      {utc(2026, 3, 11, 18), 4, false, "2026-03-11"},
      {utc(2026, 4, 2, 7), 5, true, "2026-04-02"},
  };
  // Rows 1 and 2 are almost 16 hours apart yet share a date, while rows 2 and 3 are one second
  // apart and do not. The rule is therefore the date, not the hours elapsed.
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.todayDate);
    launch(l.when);
    EXPECT_EQ(QMDirector::getRunCount(), l.runCount);
    EXPECT_EQ(QMDirector::isFirstRun(), l.runCount == 1);
    EXPECT_EQ(QMDirector::isTodayFirstRun(), l.todayFirstRun);
    EXPECT_EQ(QMDirector::getTodayDate(), l.todayDate);
    EXPECT_EQ(QMDirector::getFirstRunTime(), static_cast<int64_t>(first));
    EXPECT_EQ(QMDirector::getLastRunTime(), static_cast<int64_t>(l.when));
  }
}

// Adding one to the largest int would overflow, so the count is held at that value. A count that
// wrapped or restarted could also make an old install look like a first run, which the last check
// rules out.
TEST_F(RunStatisticsTest, ARunCountAtTheTopOfTheIntRangeStaysThere) {
  store()->setInt(QMDirector::KEY_RUN_COUNT, std::numeric_limits<int>::max());
  launch(utc(2026, 3, 10, 9, 30));
  EXPECT_EQ(QMDirector::getRunCount(), std::numeric_limits<int>::max());
  EXPECT_FALSE(QMDirector::isFirstRun());
}

// The getters parse stored text, so text that is no number has to give 0 rather than an error.
// There is no launch() here, since it would record a run time of its own over the planted values.
TEST_F(RunStatisticsTest, StoredRunTimesThatAreNotNumbersReadAsZero) {
  store()->setString(QMDirector::KEY_FIRST_RUN_TIME, "yesterday");
  store()->setString(QMDirector::KEY_LAST_RUN_TIME, "");
  EXPECT_EQ(QMDirector::getFirstRunTime(), 0);
  EXPECT_EQ(QMDirector::getLastRunTime(), 0);
}

TEST(ResolutionRules, AspectRatioDecidesPhoneOrTablet) {
  struct Case {
    float w, h;
    bool pad, phone;
  };
  // The ratio is taken as long side over short side, so turning the screen does not change the
  // answer. 2048 x 1536 gives 1.333, the tablet ratio, and 2960 x 1440 gives 2.056, beyond the
  // phone ratio of 1.778. The last row is about 1555.6 x 1000, or 1.556, equally far from both,
  // and both functions must then return false.
  const Case cases[] = {
      {2048, 1536, true, false},  // 4:3 tablet
      {1536, 2048, true, false},  // the same upright
      {1920, 1080, false, true},  // 16:9
      {2960, 1440, false, true},  // longer than 16:9
      {1280, 960, true, false},   // the tablet design size itself
      {720, 1280, false, true},   // the phone design size itself
      // Exactly half-way between 4:3 and 16:9 is neither.
      {1000.0f * (1280.0f / 960.0f + 1280.0f / 720.0f) / 2.0f, 1000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(QMDirector::isPadRatio(c.w, c.h), c.pad);
    EXPECT_EQ(QMDirector::isPhoneRatio(c.w, c.h), c.phone);
  }
}

TEST_F(RunStatisticsTest, BackgroundStayTimeAndAudioPause) {
  launch(utc(2026, 3, 10));
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchCustomEvent(constants::EVENT_ENTER_BACKGROUND);
  EXPECT_TRUE(QMAudioEngine::getInstance()->isPaused());
  // Moving the clock by hand gives a stay of exactly 30 s without waiting. The stay is worked out
  // when the foreground event arrives, so it still reads 0 on the next line.
  now += 30;
  EXPECT_DOUBLE_EQ(QMDirector::getBackgroundStayTime(), 0);  // still in the background
  dispatcher->dispatchCustomEvent(constants::EVENT_ENTER_FOREGROUND);
  EXPECT_NEAR(QMDirector::getBackgroundStayTime(), 30, 1e-6);
  EXPECT_FALSE(QMAudioEngine::getInstance()->isPaused());
}

TEST_F(RunStatisticsTest, ScreenLockRefusesTouchesBeforeEveryOtherListener) {
  launch(utc(2026, 3, 10));
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  int reached = 0;
  auto* later = engine::EventListenerTouchOneByOne::create();
  // Returning true claims the touch. The counter shows whether the touch got past the lock at all.
  later->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    ++reached;
    return true;
  };
  dispatcher->addEventListenerWithFixedPriority(later, 1);

  QMDirector::getInstance()->setScreenTouchLocked(true);
  // Each began is paired with an ended, so no finger is left down when the lock changes. The
  // second half uses a new touch id.
  dispatcher->dispatchTouchBegan(1, engine::Vec2(100, 100));
  dispatcher->dispatchTouchEnded(1, engine::Vec2(100, 100));
  EXPECT_EQ(reached, 0);

  QMDirector::getInstance()->setScreenTouchLocked(false);
  dispatcher->dispatchTouchBegan(2, engine::Vec2(100, 100));
  dispatcher->dispatchTouchEnded(2, engine::Vec2(100, 100));
  EXPECT_EQ(reached, 1);
}

// The delayed call hangs on a node, so the fixture needs a running scene with that node in it as
// well as a launched QMDirector, which holds the lock.
class PostDelayedTest : public RunStatisticsTest {
protected:
  void SetUp() override {
    RunStatisticsTest::SetUp();
    launch(utc(2026, 3, 10));
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    node = engine::Node::create();
    scene->addChild(node);
    frame();
  }
  engine::Scene* scene = nullptr;
  engine::Node* node = nullptr;
};

TEST_F(PostDelayedTest, LockHoldsUntilJustBeforeTheCallback) {
  // Starts as true so that the false checked below can only have been written by the callback.
  bool lockedInCallback = true;
  int calls = 0;
  QMDirector::postDelayed(
      node,
      [&] {
        lockedInCallback = QMDirector::getInstance()->isScreenTouchLocked();
        ++calls;
      },
      0.5f, true);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  // 0.45 s is short of the 0.5 s delay and the next step brings the total to 0.55 s, so the
  // callback has to run in the second step. The lock is already off inside it, so the callback may
  // lock the screen again itself.
  advance(0.45f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  advance(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(lockedInCallback);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(PostDelayedTest, WithoutLockTheScreenStaysOpen) {
  int calls = 0;
  QMDirector::postDelayed(
      node, [&] { ++calls; }, 0.2f, false);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
  advance(0.25f);
  EXPECT_EQ(calls, 1);
}

TEST_F(PostDelayedTest, NodeRemovedFirstDropsCallbackAndUnlock) {
  int calls = 0;
  QMDirector::postDelayed(
      node, [&] { ++calls; }, 0.2f, true);
  // The delayed call goes with its node, and the unlock goes with the call. Whoever removes a node
  // before its delay is over must therefore release the lock separately.
  node->removeFromParent();
  advance(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
}

// With no node there is nothing to carry the delayed call, so a lock taken here would have no
// callback to release it.
TEST_F(PostDelayedTest, NoNodeLocksNothing) {
  QMDirector::postDelayed(
      nullptr, [] {}, 0.2f, true);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

}  // namespace

namespace {

TEST_F(RunStatisticsTest, ScheduleHelperRepeatsAndRemoves) {
  // Only the address is used, as the key that ties the timers to one owner.
  int target = 0;
  int every = 0, once = 0, limited = 0;
  QMScheduleHelper::schedule([&](float) { ++every; }, &target, 0.5f, "EVERY");
  QMScheduleHelper::scheduleOnce([&](float) { ++once; }, &target, 0.25f, "ONCE");
  QMScheduleHelper::schedule([&](float) { ++limited; }, &target, 0.1f, 2, 0.0f, "LIMITED");  // 1 + 2 runs
  advance(2.0f);
  EXPECT_EQ(every, 4);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(limited, 3);
  // Pausing holds the timers without removing them, and the paused second is not made up later:
  // after resume, 0.5 s brings one more call, from 4 to 5.
  QMScheduleHelper::pause(&target);
  advance(1.0f);
  EXPECT_EQ(every, 4);
  QMScheduleHelper::resume(&target);
  advance(0.5f);
  EXPECT_EQ(every, 5);
  QMScheduleHelper::unschedule(&target, "EVERY");
  advance(1.0f);
  EXPECT_EQ(every, 5);
  // Without an interval the callback runs on each frame. 0.1 s is 6 frames of 1/60 s, which takes
  // the count from 5 to 11.
  QMScheduleHelper::schedule([&](float) { ++every; }, &target, "FRAME");
  advance(0.1f);
  EXPECT_EQ(every, 11);  // every frame
  // Without a key, whatever is still scheduled for the target is removed. The callbacks hold
  // references to locals of this test, so none may remain after it returns.
  QMScheduleHelper::unschedule(&target);
  advance(0.1f);
  EXPECT_EQ(every, 11);
}

}  // namespace
