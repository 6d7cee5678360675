#pragma once
// A fixture for the shell and player-data tests: a Director with the null renderer, a fresh writable folder
// with its own key-value store, a clock the test sets (UTC, so calendar days are fixed), and teardown of every
// singleton of the shell so each test starts clean.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TempFolder.h"
#include "TestBase.h"
#include "app/SceneManager.h"
#include "data/ConsentManager.h"
#include "data/GameConfiguration.h"
#include "data/PatchManager.h"
#include "data/QMDirector.h"
#include "data/RankingManager.h"
#include "data/ReviewHelper.h"
#include "data/User.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMAudioEngine.h"
#include "library/QMSystemUtils.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"

namespace shell_test {

// Seconds since the epoch of a UTC date and time.
inline double utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return static_cast<double>(timegm(&t));
}

class ShellTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    now = utc(2026, 3, 10);
    QMSystemUtils::setClockForTesting([this] { return now; });
    engine::FileUtils::getInstance()->setWritablePath(folder.path());
    engine::KeyValueStore::setPath(folder.file("settings.sqlite"));
    engine::Director::getInstance()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
  }

  void TearDown() override {
    releaseAll();
    QMSystemUtils::setClockForTesting({});
  }

  engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

  testing_support::TempFolder folder;
  double now = 0;
};

}  // namespace shell_test
