// The activity platform's rules without a JVM or a GL context (its renderer then draws nothing): the game starts at
// the first surface size with a design policy that follows the surface's shape, calls from other threads wait for
// the main thread's next frame in the order they came, frame times come from the timestamps with a cap and nothing
// of the time away, and destroy() leaves no engine object alive and lets the game be created again.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "app/ActivityLifetime.h"
#include "app/SceneManager.h"
#include "engine/base/Ref.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/AssetSource.h"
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

// Timestamps at the ends of a long's range: a frame never takes negative time or more than the cap, and the
// difference of two timestamps never overflows.
TEST_F(ActivityHostTest, FrameTimesAtTheEndsOfTheTimestampsRange) {
  start(540, 960);
  engine::Director* director = engine::Director::getInstance();
  struct Case {
    const char* name;
    int64_t before, after;
    double seconds;
  };
  const Case cases[] = {
      {"the largest, then the smallest", INT64_MAX, INT64_MIN, 0},
      {"the smallest, then the largest", INT64_MIN, INT64_MAX, activity::MAX_FRAME_SECONDS},
      {"a frame after the smallest", INT64_MIN, INT64_MIN + FRAME_NANOS, 1.0 / 60},
      {"a frame up to the largest", INT64_MAX - FRAME_NANOS, INT64_MAX, 1.0 / 60},
      {"from below zero to above it", -FRAME_NANOS / 2, FRAME_NANOS / 2, 1.0 / 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activity::drawFrame(c.before);
    activity::drawFrame(c.after);
    EXPECT_NEAR(director->getDeltaTime(), c.seconds, 1e-6);
  }
}

// A surface larger than GL can draw is drawn at the largest size GL takes, with one line; sizes of no surface
// are ignored.
TEST_F(ActivityHostTest, SurfaceSizesAreHeldToWhatGLDraws) {
  start(540, 960);
  frames(1);
  engine::Director* director = engine::Director::getInstance();
  testing_support::LogCapture log;
  activity::surfaceChanged(INT_MAX, INT_MAX);
  frames(1);
  const engine::Size held = director->getFrameSize();
  EXPECT_GT(held.width, 960.0f);
  EXPECT_LE(held.width, float(activity::MAX_SURFACE_PIXELS));
  EXPECT_LE(held.height, float(activity::MAX_SURFACE_PIXELS));
  EXPECT_EQ(log.count("larger than"), 1);
  for (const auto& [width, height] : {std::pair{0, 960}, std::pair{540, -1}, std::pair{INT_MIN, INT_MIN}}) {
    activity::surfaceChanged(width, height);
    EXPECT_EQ(director->getFrameSize().width, held.width);
  }
  activity::surfaceChanged(540, 960);
  frames(1);
  EXPECT_EQ(director->getFrameSize().width, 540.0f);
  EXPECT_EQ(director->getFrameSize().height, 960.0f);
}

// Other threads posting without pause neither stop the frames nor grow the queue without bound: the frames go
// on while they post, and once they stop the next frame takes what is left.
TEST_F(ActivityHostTest, FramesGoOnWhileOtherThreadsFloodTheQueue) {
  start(540, 960);
  frames(2);
  // Each poster stops after this many calls (or two seconds), so a queue that blocks the frames still ends.
  constexpr long CALLS_PER_POSTER = 150'000;
  constexpr int POSTERS = 8;
  std::atomic<int> postersLeft{POSTERS};
  std::vector<std::thread> posters;
  for (int t = 0; t < POSTERS; ++t) {
    posters.emplace_back([t, &postersLeft] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      for (long i = 0; i < CALLS_PER_POSTER && std::chrono::steady_clock::now() < until; ++i) {
        // Mostly moves of a hand of ten fingers per poster, with their presses and lifts, the back key, low
        // memory, and the background and back.
        std::vector<activity::Pointer> hand(10);
        for (int f = 0; f < 10; ++f) hand[size_t(f)] = {t * 10 + f, float((i + f) % 540), 100};
        switch (i % 50) {
          case 0: activity::touches(engine::Director::TouchPhase::Began, std::move(hand)); break;
          case 49: activity::touches(engine::Director::TouchPhase::Ended, std::move(hand)); break;
          case 10: activity::backPressed(); break;
          case 20: activity::lowMemory(); break;
          case 30: activity::pause(); break;
          case 31: activity::resume(); break;
          default: activity::touches(engine::Director::TouchPhase::Moved, std::move(hand)); break;
        }
      }
      --postersLeft;
    });
  }
  int drawnWhilePosting = 0;
  while (postersLeft > 0) {
    frames(1);
    if (postersLeft > 0) ++drawnWhilePosting;
  }
  for (auto& poster : posters) poster.join();
  EXPECT_GE(drawnWhilePosting, 5) << "frames stalled while other threads posted";
  EXPECT_LE(activity::queuedCalls(), activity::MAX_QUEUED_CALLS + activity::RESERVED_CALLS);
  frames(1);
  EXPECT_EQ(activity::queuedCalls(), 0u) << "what was left did not run at the next frame";
  // The posters' last lifecycle call may have left the game in the background, where input waits; back in front,
  // one frame delivers it.
  activity::resume();
  frames(1);
  EXPECT_EQ(engine::Director::getInstance()->getQueuedInputCount(), 0u);
}

// However many calls are dropped, the game ends up in the background or in front as the activity's latest call
// says: a background or foreground call that finds the queue full still takes effect at the next frame.
TEST_F(ActivityHostTest, TheLatestBackgroundCallCountsWhenTheQueueIsFull) {
  start(540, 960);
  frames(2);
  engine::Director* director = engine::Director::getInstance();
  testing_support::LogCapture log;
  // Lifts of a finger fill the queue and all of its reserve, then the lifecycle call finds no place.
  auto fromUiThread = [](void (*lifecycle)()) {
    std::thread ui([lifecycle] {
      for (size_t i = 0; i < activity::MAX_QUEUED_CALLS + activity::RESERVED_CALLS; ++i) {
        activity::touches(engine::Director::TouchPhase::Ended, {{1, 10, 10}});
      }
      lifecycle();
    });
    ui.join();
  };
  fromUiThread(activity::pause);
  EXPECT_EQ(activity::queuedCalls(), activity::MAX_QUEUED_CALLS + activity::RESERVED_CALLS);
  frames(1);
  EXPECT_FALSE(director->isAnimating()) << "the dropped background call was lost";
  fromUiThread(activity::resume);
  frames(1);
  EXPECT_TRUE(director->isAnimating()) << "the dropped foreground call was lost";
  frames(1);
  EXPECT_EQ(log.count("were dropped in all"), 1);
}

// An asset source without the game's files (an assets folder that is missing) is refused at create().
TEST_F(ActivityHostTest, CreateRefusesAnAssetSourceWithoutTheGamesFiles) {
  struct Nothing : engine::AssetSource {
    bool exists(const std::string&) override { return false; }
    bool read(const std::string&, size_t, std::vector<uint8_t>* out) override {
      out->clear();
      return false;
    }
  };
  testing_support::LogCapture log;
  activity::CreateOptions options;
  options.writableFolder = data.path();
  options.assets = std::make_unique<Nothing>();
  EXPECT_FALSE(activity::create(std::move(options)));
  EXPECT_FALSE(activity::isCreated());
  EXPECT_EQ(log.count("asset"), 1);
  start(540, 960);
  frames(1);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::SPLASH);
}
