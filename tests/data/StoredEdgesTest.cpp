// The player's stored numbers at their edges, in every form a store can hold them (integer, real, text): the
// cleared stage is held to the content's stages, counters stay between 0 and the largest int, stored times are
// held to what a date can show. A value that reads out of range is never replaced by a smaller one by accident.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <string>

#include "GameFixture.h"
#include "ShellFixture.h"

using game_test::GameTest;
using shell_test::ShellTest;
using shell_test::utc;

namespace {

using Store = std::function<void(engine::KeyValueStore*, const char* key)>;

// Plants awkward values in the player's store, reads them back through the game's own getters,
// then lets the game count, earn or clear once and checks what results. integer(), real() and
// text() each return a writer that holds its value and waits for a store and a key, so one table
// of cases can be applied to several keys. The stage, counter and coin tests use that; the time
// tests plant plain strings, and the date test formats numbers without the store.
Store integer(int64_t value) {
  return [value](engine::KeyValueStore* s, const char* key) { s->setInt64(key, value); };
}
Store real(double value) {
  return [value](engine::KeyValueStore* s, const char* key) { s->setDouble(key, value); };
}
Store text(std::string value) {
  return [value](engine::KeyValueStore* s, const char* key) { s->setString(key, value); };
}

engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

class StoredProgressTest : public GameTest {
protected:
  // The content has to be loaded before the database is asked for its last stage, which the cases
  // below use as their upper limit.
  void SetUp() override {
    GameTest::SetUp();
    loadContent();
    last = Database::getInstance()->getLastStage().stage;
  }
  // The stage the title shows and the game resumes after.
  static int resumedAfter() { return Database::getInstance()->clampClearStage(User::getClearStage()); }
  int last = 0;
};

TEST_F(StoredProgressTest, TheClearedStageInAnyFormIsHeldToTheContentAndAClearNeverLowersIt) {
  // The cases need a content of three stages: with last at 2, a stored 2.5 would give 2 whether it
  // was truncated or held to the limit.
  ASSERT_EQ(last, 3);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Store stored;
    int resumed;
    // A clear of stage 1 keeps what was stored (it counts as at least stage 1) instead of writing 1.
    bool keptByAClear;
  };
  // 1e18 and the largest int64 fit in 64 bits but not in an int, while 1e19 is beyond int64 as
  // well (about 9.22e18). Each must come out as the last stage, not as whatever a narrowing cast
  // would leave. Negative values and text without a usable number count as stage 0.
  const Case cases[] = {
      {"a stage of the content", integer(2), 2, true},
      {"a real 1e18", real(1e18), last, true},
      {"a real 1e19", real(1e19), last, true},
      {"a real of infinity", real(inf), last, true},
      {"text 1e19", text("1e19"), last, true},
      {"text 9e999", text("9e999"), last, true},
      {"text of twenty nines", text("99999999999999999999"), last, true},
      {"the largest int64", integer(INT64_MAX), last, true},
      {"a real 2.5", real(2.5), 2, true},
      {"a negative integer", integer(-4), 0, false},
      {"a real -1e19", real(-1e19), 0, false},
      {"text -9e999", text("-9e999"), 0, false},
      {"text nan", text("nan"), 0, false},
      {"text that is no number", text("stage two"), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stored(store(), User::KEY_CLEAR_STAGE);
    store()->flush();
    // Compared as text because the resumed stage alone would miss a rewrite: 1e19 replaced by 3
    // would still resume at 3.
    const std::string before = store()->getString(User::KEY_CLEAR_STAGE);
    EXPECT_EQ(resumedAfter(), c.resumed);

    // onStageClear() is not told which stage was cleared, so it is set on the manager first.
    GameManager::getInstance()->setStage(1);
    GameManager::onStageClear(false);
    if (c.keptByAClear) {
      EXPECT_EQ(store()->getString(User::KEY_CLEAR_STAGE), before) << "a clear of stage 1 replaced the saved stage";
      EXPECT_EQ(resumedAfter(), c.resumed);
    } else {
      // The stored value counted as 0, so clearing stage 1 is real progress and must be written.
      EXPECT_EQ(User::getClearStage(), 1);
    }
  }
}

TEST_F(StoredProgressTest, CountersStayBetweenZeroAndTheLargestInt) {
  struct Counter {
    const char* key;
    std::function<void()> count;
    std::function<int()> read;
  };
  const Counter counters[] = {
      {GameManager::KEY_PLAY_COUNT, [] { GameManager::onGameStart(); }, [] { return GameManager::getPlayCount(); }},
      {QMDirector::KEY_RUN_COUNT,
       [] {
         // The run count goes up in init(), so ending and starting again stands for one more
         // launch.
         QMDirector::end();
         QMDirector::init();
       },
       [] { return QMDirector::getRunCount(); }},
  };
  struct Case {
    const char* name;
    Store stored;
    int read;   // before counting
    int after;  // after counting once
  };
  // Both ends are held when reading and when counting. 1 << 40 has 32 zero low bits, so a plain
  // cast to int would read it as 0 and lose the count. Adding one to INT_MAX would overflow, so it
  // stays there. A stored -3 reads as 0 and becomes 1, not -2.
  const Case cases[] = {
      {"a count", integer(41), 41, 42},
      {"one below the largest int", integer(INT_MAX - 1), INT_MAX - 1, INT_MAX},
      {"the largest int", integer(INT_MAX), INT_MAX, INT_MAX},
      {"beyond int", integer(int64_t{1} << 40), INT_MAX, INT_MAX},
      {"a real 1e19", real(1e19), INT_MAX, INT_MAX},
      {"text 9e999", text("9e999"), INT_MAX, INT_MAX},
      {"a negative count", integer(-3), 0, 1},
      {"the smallest int", integer(INT_MIN), 0, 1},
      {"text that is no number", text("many"), 0, 1},
  };
  GameManager::getInstance()->setStage(1);
  for (const Counter& counter : counters) {
    SCOPED_TRACE(counter.key);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      c.stored(store(), counter.key);
      EXPECT_EQ(counter.read(), c.read);
      counter.count();
      EXPECT_EQ(counter.read(), c.after);
      // Read raw, since the getter holds its result to the range and would hide a bad write:
      // INT_MAX + 1 in the store would still read as INT_MAX.
      EXPECT_EQ(store()->getInt64(counter.key), c.after) << "what was written";
    }
  }
}

TEST_F(StoredProgressTest, TheCoinBalanceIsNeverNegativeAndHugeBalancesStayHuge) {
  struct Case {
    const char* name;
    Store stored;
    int balance;
    int afterEarningOne;
  };
  const Case cases[] = {
      {"a balance", integer(120), 120, 121},
      {"a real 1e19", real(1e19), INT_MAX, INT_MAX},
      {"text of twenty nines", text("99999999999999999999"), INT_MAX, INT_MAX},
      {"a negative balance", integer(-50), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.stored(store(), User::KEY_COIN);
    EXPECT_EQ(User::getCoin(), c.balance);
    // The check has to agree with the balance shown: a stored -50 is a balance of 0, which is not
    // enough for 1 coin, and earning one then gives 1, not -49.
    EXPECT_EQ(User::isEnoughCoin(1), c.balance >= 1);
    User::earnCoin(1);
    EXPECT_EQ(User::getCoin(), c.afterEarningOne);
  }
}

// A damaged run count must not pass for a first launch and overwrite the first launch's time.
TEST_F(StoredProgressTest, ADamagedRunCountKeepsTheFirstLaunchTime) {
  store()->setString(QMDirector::KEY_FIRST_RUN_TIME, "1700000000");
  // The test of the counters shows that a negative count or plain text reads as 0, so init() must
  // not take a 0 as proof of a first launch.
  for (const Store& damaged : {integer(-8), text("twelve"), real(std::nan(""))}) {
    damaged(store(), QMDirector::KEY_RUN_COUNT);
    QMDirector::end();
    QMDirector::init();
    EXPECT_EQ(QMDirector::getFirstRunTime(), 1700000000);
  }
}

class StoredTimesTest : public ShellTest {};

TEST_F(StoredTimesTest, StoredTimesAreHeldToWhatADateCanShow) {
  quelmar::ReviewHelper::getInstance()->setFirstLockedDay(1);
  quelmar::ReviewHelper::getInstance()->setLockedDay(1);
  // A fixed clock makes the review cases repeatable: 1700000000 is in November 2023, far more than
  // the one locked day before this date.
  now = utc(2026, 3, 10);
  struct Case {
    const char* name;
    std::string stored;
    int64_t seconds;
    // With the same text as the last prompt's time too.
    bool reviewEnabled;
  };
  // Text that is only partly a number gives 0, not its leading digits, and 0 is long enough ago to
  // allow a prompt. INT64_MAX lies in the future, so prompts stay off; adding even one day of
  // seconds to it would overflow and could make it look long past.
  const Case cases[] = {
      {"a time long ago", "1700000000", 1700000000, true},
      {"the largest int64", "9223372036854775807", INT64_MAX, false},
      {"twenty nines", "99999999999999999999", INT64_MAX, false},
      {"9e999", "9e999", INT64_MAX, false},
      {"a negative time", "-86400", 0, true},
      {"not all a number", "1700000000 seconds", 0, true},
      {"no number at all", "yesterday", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store()->setString(QMDirector::KEY_FIRST_RUN_TIME, c.stored);
    store()->setString(QMDirector::KEY_LAST_RUN_TIME, c.stored);
    store()->setString(quelmar::ReviewHelper::KEY_REVIEW_ALERT_TIME, c.stored);
    EXPECT_EQ(QMDirector::getFirstRunTime(), c.seconds);
    EXPECT_EQ(QMDirector::getLastRunTime(), c.seconds);
    EXPECT_EQ(quelmar::ReviewHelper::getLastReviewAlertTime(), c.seconds);
    EXPECT_EQ(quelmar::ReviewHelper::isReviewAlertEnabled(), c.reviewEnabled);
  }
}

TEST(DateText, TimesBeyondTheCalendarShowItsLastDay) {
  // With a zone west of UTC, midnight UTC would be shown as the day before and the expected dates
  // would not match.
  setenv("TZ", "UTC", 1);
  tzset();
  // The calendar ends where a time_t does when that is sooner (32 bits: 2038, less the widest time zone).
  const char* lastDay = sizeof(std::time_t) >= 8 ? "9999-12-31" : "2038-01-18";
  struct Case {
    const char* name;
    double seconds;
    const char* date;
  };
  // As a double the largest int64 rounds up to 2^63, one past what int64 holds, so the limit must
  // be applied before any conversion to an integer. NaN compares false with every limit and needs
  // its own answer, the epoch.
  const Case cases[] = {
      {"the epoch", 0, "1970-01-01"},
      {"a day", utc(2026, 3, 10), "2026-03-10"},
      {"the largest int64", 9223372036854775807.0, lastDay},
      {"infinity", std::numeric_limits<double>::infinity(), lastDay},
      {"1e300", 1e300, lastDay},
      {"NaN", std::nan(""), "1970-01-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QMSystemUtils::timeToString(c.seconds, "%Y-%m-%d"), c.date);
  }
}

}  // namespace
