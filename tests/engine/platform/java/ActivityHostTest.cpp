// The activity platform's rules without a JVM or a GL context (its renderer then draws nothing): the game starts at
// the first surface size with a design policy that follows the surface's shape, calls from other threads wait for
// the main thread's next frame in the order they came, frame times come from the timestamps with a cap and nothing
// of the time away, and destroy() leaves no engine object alive and lets the game be created again.

#include <gtest/gtest.h>

#include <thread>

#include "TempFolder.h"
#include "TestBase.h"
#include "app/ActivityLifetime.h"
#include "app/SceneManager.h"
#include "engine/base/Ref.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"

namespace activity = engine::java::activity;

namespace {

constexpr int64_t FRAME_NANOS = 16'666'667;

class ActivityHostTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    activity::setGameLifetime(activityLifetime());
    baseline = engine::Ref::liveCount();
  }
  void TearDown() override {
    activity::destroy();
    activity::setGameLifetime({});
    TestBase::TearDown();
  }

  // create(), then the GL thread's surface reports, on this thread.
  void start(int width, int height) {
    activity::CreateOptions options;
    options.writableFolder = data.path();
    ASSERT_TRUE(activity::create(std::move(options)));
    activity::surfaceCreated();
    activity::surfaceChanged(width, height);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) activity::drawFrame(now += FRAME_NANOS);
  }

  testing_support::TempFolder data;
  long baseline = 0;
  int64_t now = 1'000'000'000;
};

}  // namespace

TEST_F(ActivityHostTest, TheDesignPolicyFollowsTheSurfaceShape) {
  struct Case {
    const char* name;
    int width, height;
    float designWidth, designHeight;
    engine::ResolutionPolicy policy;
  };
  const Case cases[] = {
      {"phone", 540, 960, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH},
      {"tablet", 768, 1024, 960, 1280, engine::ResolutionPolicy::EXACT_FIT},
      {"phone again", 1080, 2340, 720, 1280, engine::ResolutionPolicy::FIXED_WIDTH},
  };
  start(cases[0].width, cases[0].height);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activity::surfaceChanged(c.width, c.height);
    frames(1);
    engine::Director* director = engine::Director::getInstance();
    EXPECT_EQ(director->getFrameSize().width, float(c.width));
    EXPECT_EQ(director->getDesignResolutionSize().width, c.designWidth);
    EXPECT_EQ(director->getDesignResolutionSize().height, c.designHeight);
    EXPECT_EQ(director->getResolutionPolicy(), c.policy);
  }
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
}

TEST_F(ActivityHostTest, CallsFromAnotherThreadWaitForTheNextFrameInOrder) {
  start(540, 960);
  frames(2);
  engine::Director* director = engine::Director::getInstance();
  // From the activity's UI thread, one batch at a time.
  auto fromUiThread = [](auto calls) {
    std::thread ui(calls);
    ui.join();
  };
  fromUiThread([] { activity::pause(); });
  EXPECT_TRUE(director->isAnimating()) << "the pause ran on the calling thread";
  frames(1);
  EXPECT_FALSE(director->isAnimating()) << "the pause did not run at the next frame";
  // Resume, then pause: in that order the game stays in the background (the other way round it would return).
  fromUiThread([] {
    activity::resume();
    activity::pause();
  });
  frames(1);
  EXPECT_FALSE(director->isAnimating()) << "the queued calls ran out of order";
  fromUiThread([] {
    activity::resume();
    activity::backPressed();
  });
  EXPECT_FALSE(director->isAnimating());
  EXPECT_EQ(director->getQueuedInputCount(), 0u);
  frames(1);
  EXPECT_TRUE(director->isAnimating());
}

TEST_F(ActivityHostTest, FrameTimesComeFromTheTimestampsCappedAndWithoutTheTimeAway) {
  start(540, 960);
  engine::Director* director = engine::Director::getInstance();
  // The first frame has no earlier one to measure from.
  activity::drawFrame(now);
  EXPECT_EQ(director->getDeltaTime(), 0.0f);
  activity::drawFrame(now += 20'000'000);
  EXPECT_NEAR(director->getDeltaTime(), 0.020f, 1e-6f);
  // A stall becomes at most a quarter second.
  activity::drawFrame(now += 3'000'000'000);
  EXPECT_NEAR(director->getDeltaTime(), float(activity::MAX_FRAME_SECONDS), 1e-6f);
  // A timestamp from before the last frame is no negative time.
  activity::drawFrame(now - 5'000'000);
  EXPECT_EQ(director->getDeltaTime(), 0.0f);

  activity::pause();
  const double before = director->getTotalTime();
  for (int i = 0; i < 600; ++i) activity::drawFrame(now += FRAME_NANOS);
  EXPECT_EQ(director->getTotalTime(), before) << "the clock ran in the background";
  activity::resume();
  activity::drawFrame(now += 60'000'000'000);
  EXPECT_EQ(director->getDeltaTime(), 0.0f) << "the time away became frame time";
  activity::drawFrame(now += FRAME_NANOS);
  EXPECT_NEAR(director->getDeltaTime(), 1.0f / 60, 1e-5f);
}

TEST_F(ActivityHostTest, DestroyLeavesNothingAliveAndTheGameStartsAgain) {
  for (int life = 1; life <= 2; ++life) {
    SCOPED_TRACE(life);
    start(540, 960);
    frames(30);
    EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
    EXPECT_GT(engine::Ref::liveCount(), baseline);
    activity::destroy();
    EXPECT_FALSE(activity::isCreated());
    EXPECT_EQ(engine::Ref::liveCount(), baseline);
    EXPECT_FALSE(engine::Director::hasInstance());
  }
}

TEST_F(ActivityHostTest, CreateTwiceKeepsTheRunningGame) {
  start(540, 960);
  frames(1);
  activity::CreateOptions options;
  options.writableFolder = data.path();
  EXPECT_FALSE(activity::create(std::move(options)));
  EXPECT_TRUE(activity::isCreated());
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
}

// Compiled programs go under the activity's own data folder unless the host names a folder.
TEST_F(ActivityHostTest, TheCacheFolderIsUnderTheDataFolderUnlessGiven) {
  struct Case {
    const char* name;
    std::string writable;
    std::string cache;
    std::string expected;
  };
  const Case cases[] = {
      {"under the data folder", data.path(), "", data.path() + "cache/"},
      {"a data folder without its slash", data.path() + "app", "", data.path() + "app/cache/"},
      {"the host's folder", data.path(), data.path() + "elsewhere", data.path() + "elsewhere/"},
  };
  const std::string before = engine::FileUtils::getInstance()->getCachePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activity::CreateOptions options;
    options.writableFolder = c.writable;
    options.cacheFolder = c.cache;
    ASSERT_TRUE(activity::create(std::move(options)));
    EXPECT_EQ(engine::FileUtils::getInstance()->getCachePath(), c.expected);
    activity::destroy();
  }
  engine::FileUtils::getInstance()->setCachePath(before);
}
