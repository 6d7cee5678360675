// The review prompt's rules on their calendar-day edges, and User::checkReview's timing.

#include "ShellFixture.h"

#include "LogCapture.h"
#include "app/BaseScene.h"
#include "engine/platform/Application.h"

using shell_test::ShellTest;
using shell_test::utc;

namespace {

// Drives the review prompt with a clock the tests set themselves. The rules weigh that clock
// against two times in the store, the first launch and the last prompt, and against a flag that
// says a review was written. This fixture sets both locks to one day, and the first tests check
// the rules alone. CheckReviewTest adds a running scene and a recording opener, to follow
// User::checkReview through its delay to the prompt and its go callback.
class ReviewRulesTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    quelmar::ReviewHelper::getInstance()->setFirstLockedDay(1);
    quelmar::ReviewHelper::getInstance()->setLockedDay(1);
  }
  void firstLaunchAt(double when) {
    // The time is stored as text in whole seconds; the cast drops any fraction.
    store()->setString(QMDirector::KEY_FIRST_RUN_TIME, std::to_string(static_cast<long>(when)));
  }
  void promptShownAt(double when) {
    store()->setString(quelmar::ReviewHelper::KEY_REVIEW_ALERT_TIME, std::to_string(static_cast<long>(when)));
  }
};

TEST_F(ReviewRulesTest, FirstLaunchLocksTheFirstTwoCalendarDays) {
  firstLaunchAt(utc(2026, 3, 10, 23, 50));  // day D, late in the evening
  struct Case {
    double now;
    bool enabled;
  };
  // Whole calendar days count, not hours. A launch at 23:50 on the 10th locks the rest of that day
  // and all of the 11th, so the prompt is free again after 24 hours and 10 minutes.
  const Case cases[] = {
      {utc(2026, 3, 10, 23, 59, 59), false},  // D
      {utc(2026, 3, 11, 0, 0, 0), false},     // D + 1, first second
      {utc(2026, 3, 11, 23, 59, 59), false},  // D + 1, last second
      {utc(2026, 3, 12, 0, 0, 0), true},      // D + 2, first second
      {utc(2026, 5, 1), true},
  };
  for (const Case& c : cases) {
    now = c.now;
    SCOPED_TRACE(QMSystemUtils::timeToString(now, "%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(quelmar::ReviewHelper::isReviewAlertEnabled(), c.enabled);
  }
}

TEST_F(ReviewRulesTest, APromptLocksTheNextDay) {
  // Weeks before the prompt, so the first-launch lock has run out and only the prompt's own lock
  // is measured.
  firstLaunchAt(utc(2026, 1, 1));
  promptShownAt(utc(2026, 3, 10, 0, 0, 1));  // day E
  struct Case {
    double now;
    bool enabled;
  };
  // One second into day E is the other extreme of the day count: the lock lasts until the 12th
  // begins, almost 48 hours later.
  const Case cases[] = {
      {utc(2026, 3, 10, 22), false},
      {utc(2026, 3, 11, 23, 59, 59), false},
      {utc(2026, 3, 12, 0, 0, 0), true},
  };
  for (const Case& c : cases) {
    now = c.now;
    SCOPED_TRACE(QMSystemUtils::timeToString(now, "%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(quelmar::ReviewHelper::isReviewAlertEnabled(), c.enabled);
  }
}

TEST_F(ReviewRulesTest, LockDaysBelowOneLiftTheirRule) {
  firstLaunchAt(utc(2026, 3, 10));
  promptShownAt(utc(2026, 3, 10));
  now = utc(2026, 3, 10, 13);
  // Both locks cover this moment. They are lifted one after the other to show that each works
  // without the other.
  quelmar::ReviewHelper::getInstance()->setFirstLockedDay(0);
  EXPECT_FALSE(quelmar::ReviewHelper::isReviewAlertEnabled());  // the prompt's own lock still holds
  quelmar::ReviewHelper::getInstance()->setLockedDay(0);
  EXPECT_TRUE(quelmar::ReviewHelper::isReviewAlertEnabled());
}

TEST_F(ReviewRulesTest, WritingAReviewEndsThePromptForGood) {
  firstLaunchAt(utc(2025, 1, 1));
  now = utc(2026, 3, 10);
  EXPECT_TRUE(quelmar::ReviewHelper::isReviewAlertEnabled());
  // Neither time lock applies any more, as the check above has just shown, so the flag alone turns
  // the prompt off.
  quelmar::ReviewHelper::setReviewWrite(true);
  EXPECT_FALSE(quelmar::ReviewHelper::isReviewAlertEnabled());
  EXPECT_FALSE(User::checkReview(0));
}

TEST_F(ReviewRulesTest, ShowReviewPopupRecordsTheTimeThenCalls) {
  now = utc(2026, 3, 10, 15, 4, 5);
  int64_t recorded = -1;
  // Reading the time inside the callback proves the order: had the callback run before the time
  // was stored, it would not see the current time.
  quelmar::ReviewHelper::showReviewPopup([&] { recorded = quelmar::ReviewHelper::getLastReviewAlertTime(); });
  EXPECT_EQ(recorded, static_cast<int64_t>(now));
  quelmar::ReviewHelper::showReviewPopup(nullptr);  // no callback: still recorded, nothing called
  EXPECT_EQ(quelmar::ReviewHelper::getLastReviewAlertTime(), static_cast<int64_t>(now));
}

class TestApplication : public engine::Application {
public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class TestScene : public BaseScene {
public:
  // On success the autorelease pool holds the scene's first reference. A scene whose init() fails
  // never gets there and is deleted here.
  static TestScene* create() {
    auto* scene = new (std::nothrow) TestScene();
    if (scene && scene->init()) {
      scene->autorelease();
      return scene;
    }
    delete scene;
    return nullptr;
  }
};

class CheckReviewTest : public ReviewRulesTest {
protected:
  void SetUp() override {
    ReviewRulesTest::SetUp();
    QMDirector::init();
    // Long enough ago that the first-launch lock does not keep checkReview from opening the
    // prompt.
    firstLaunchAt(utc(2025, 1, 1));
    // Stands in for the real prompt: it counts the openings and keeps the go callback, so that a
    // test can press the button itself.
    User::setReviewPromptOpener([this](const std::function<void()>& onGo) {
      ++shown;
      go = onGo;
    });
    SceneManager::getInstance()->replace(SceneType::MAIN, [] { return TestScene::create(); });
    advance(0.2f);
  }
  int shown = 0;
  std::function<void()> go;
};

TEST_F(CheckReviewTest, ZeroDelayShowsAtOnce) {
  EXPECT_TRUE(User::checkReview(0));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(quelmar::ReviewHelper::getLastReviewAlertTime(), static_cast<int64_t>(now));
  // With no delay there is nothing to wait for, so touches are not left locked.
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(CheckReviewTest, DelayLocksTheScreenThenShows) {
  EXPECT_TRUE(User::checkReview(1.5f));
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());
  // The two steps sit on either side of the 1.5 s delay: 1.4 s is too early and 1.6 s is past it.
  // The touch lock must last as long as the wait and end with it.
  advance(1.4f);
  EXPECT_EQ(shown, 0);
  advance(0.2f);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
}

TEST_F(CheckReviewTest, SceneSwitchedDuringTheDelayShowsNothing) {
  EXPECT_TRUE(User::checkReview(1.5f));
  // Leaving the scene drops the waiting prompt and must release the touch lock at once, or the new
  // scene could not be used.
  SceneManager::getInstance()->replace(SceneType::GAME, [] { return TestScene::create(); });
  EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
  advance(2.0f);
  EXPECT_EQ(shown, 0);
  // The time is recorded only when a prompt is shown, so a dropped one does not start the next
  // lock.
  EXPECT_EQ(quelmar::ReviewHelper::getLastReviewAlertTime(), 0);
}

TEST_F(CheckReviewTest, WithoutAnOpenerNothingOpensAndALineSaysWhy) {
  User::setReviewPromptOpener({});
  testing_support::LogCapture log;
  // The result is still true: it reports that the rules allowed a prompt, not that one opened.
  EXPECT_TRUE(User::checkReview(0));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(log.count("no review prompt is installed"), 1);
}

TEST_F(CheckReviewTest, GoWritesTheReviewAndOpensTheStore) {
  GameConfiguration::getInstance()->parse(R"({"android":{"store":"https://store.ornvale.example/tressmoor"}})");
  TestApplication app;
  // URLs are only recorded, not launched. The list is static, so it is cleared of entries left by
  // earlier tests.
  engine::Application::setLaunchesURLs(false);
  engine::Application::clearOpenedURLs();
  ASSERT_TRUE(User::checkReview(0));
  // Empty until the opener has run, and calling an empty std::function would throw.
  ASSERT_TRUE(go);
  go();
  EXPECT_TRUE(quelmar::ReviewHelper::isReviewWrite());
  ASSERT_FALSE(engine::Application::getOpenedURLs().empty());
  EXPECT_EQ(engine::Application::getOpenedURLs().back(), "https://store.ornvale.example/tressmoor");
  // The go callback marked the review as written, which rules out a further prompt.
  EXPECT_FALSE(User::checkReview(0));
}

}  // namespace
