// The player's stored numbers at their edges, in every form a store can hold them (integer, real, text): counters
// stay between 0 and the largest int.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "GameFixture.h"

using game_test::GameTest;

namespace {

using Store = std::function<void(engine::KeyValueStore*, const char* key)>;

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
  void SetUp() override {
    GameTest::SetUp();
    loadContent();
    last = Database::getInstance()->getLastStage().stage;
  }
  // The stage the title shows and the game resumes after.
  static int resumedAfter() { return Database::getInstance()->clampClearStage(User::getClearStage()); }
  int last = 0;
};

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
      EXPECT_EQ(store()->getInt64(counter.key), c.after) << "what was written";
    }
  }
}

}  // namespace
