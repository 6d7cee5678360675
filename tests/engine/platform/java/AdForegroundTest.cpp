// The desktop ad screen across a background/foreground cycle: an application with the game's loop rule (the
// loop stops in the background; it stays stopped on return while a full-screen ad is open, and the ad's close
// starts it) driven by the headless driver while the simulated rewarded video counts down over the stopped loop.

#include <gtest/gtest.h>

#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/HostFixture.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/AdsHost.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;
using engine::java::host::AdsHost;

namespace {

constexpr const char* kAds = "com/quelmar/plugins/ads/AdsManager";
// SetUp registers a recorder for each of these names and afterHostReset walks the same list to
// drop them, so a name added here is covered at both ends.
const char* const kRecorded[] = {"nativeRewardedVideoOnAdOpened", "nativeRewardedVideoOnRewarded",
                                 "nativeRewardedVideoOnAdClosed", "nativeRewardedVideoOnAdLoaded"};

// The loop stops on a background move and starts on a foreground move unless adOpen is set. The ad
// callbacks in the fixture drive these same two handlers, so the ad and the driver share one rule.
class GameRuleApp : public Application {
public:
  bool applicationDidFinishLaunching() override {
    Director::getInstance()->runWithScene(Scene::create());
    return true;
  }
  void applicationDidEnterBackground() override {
    // The handler runs twice in a row when an ad opens and the app then leaves; the check makes
    // the second run a no-op.
    if (Director::getInstance()->isAnimating()) Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    // Counted before the early return, so a test can tell "the game was told and held its loop"
    // from "the game was never told".
    ++foregrounds;
    if (adOpen) return;
    Director::getInstance()->startAnimation();
  }
  bool adOpen = false;
  int foregrounds = 0;
};

class AdForeground : public testing_support::HostFixture {
protected:
  void SetUp() override {
    // Not HostFixture::SetUp, which would run a scene of its own; the application launched below
    // runs the first one.
    useFolderAndFrame();
    driver = std::make_unique<HeadlessDriver>(&app, out, err);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    for (const char* name : kRecorded) {
      java::registerNativeCallback(kAds, name, [this, name](const java::NativeArgs&) {
        // Pushed before the comparisons so that they go through calls.back(), a std::string. The
        // name itself is a const char*, for which == would compare addresses.
        calls.push_back(name);
        // What the game does with a full-screen ad.
        if (calls.back() == "nativeRewardedVideoOnAdOpened") {
          app.adOpen = true;
          app.applicationDidEnterBackground();
        }
        if (calls.back() == "nativeRewardedVideoOnAdClosed") {
          // Cleared before the foreground handler runs: that handler returns early while adOpen is
          // set, and the loop would stay stopped after the ad.
          app.adOpen = false;
          app.applicationWillEnterForeground();
        }
      });
    }
    java::callStaticVoid(kAds, "initAd", {"app", "banner", "interstitial", "rewarded"});
    // A simulated load takes about one second, 60 frames; the two extra frames leave room for
    // rounding. The loaded callback it brings is then cleared, so each test starts with an empty
    // list.
    driver->advanceFrames(62);
    calls.clear();
  }

  void afterHostReset() override {
    // An empty callback replaces each lambda that captured this fixture, so a later call cannot
    // reach calls or app once they are destroyed.
    for (const char* name : kRecorded) java::registerNativeCallback(kAds, name, {});
    driver.reset();
  }

  // The press and the release each get a frame of their own, so the ad sees a whole tap spread
  // over two frames.
  void tapClose() {
    driver->press(AdsHost::closeButtonPosition().x, AdsHost::closeButtonPosition().y);
    driver->advanceFrames(1);
    driver->release();
    driver->advanceFrames(1);
  }

  // Declared before driver, which is given the address of app and both streams. Members are
  // destroyed in reverse order, so the driver goes first.
  GameRuleApp app;
  std::ostringstream out, err;
  std::unique_ptr<HeadlessDriver> driver;
  std::vector<std::string> calls;
};

}  // namespace

TEST_F(AdForeground, TheVideoKeepsCountingAfterTheAppLeavesAndReturns) {
  struct Case {
    const char* name;
    int framesBeforeLeaving;
    int framesAfterReturning;
    bool rewarded;
  };
  // The countdown lasts five seconds, 300 frames. The first case runs 60 + 242 = 302 frames and
  // finishes; the second runs 120 and leaves about three seconds; the third runs 60 before it
  // leaves again and gets its remaining frames inside the loop.
  const Case cases[] = {
      {"watched to the end", 60, 4 * 60 + 2, true},
      {"closed early", 60, 60, false},
      {"left twice", 30, 30, false},
  };
  for (const Case& c : cases) {
    java::callStaticVoid(kAds, "showRewardedVideo");
    ASSERT_TRUE(AdsHost::getInstance()->isShowing()) << c.name;
    EXPECT_FALSE(Director::getInstance()->isAnimating()) << c.name;
    driver->advanceFrames(c.framesBeforeLeaving);
    // Serves two checks: the countdown must equal it after the time away and be below it after the
    // return.
    const float before = AdsHost::getInstance()->getCountdown();
    driver->enterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating()) << c.name;
    driver->advanceFrames(60);
    // Nothing counts while the app is away.
    EXPECT_FLOAT_EQ(AdsHost::getInstance()->getCountdown(), before) << c.name;
    driver->enterForeground();
    // Exactly one per case, because the counter is set back at the end of the loop body.
    EXPECT_EQ(app.foregrounds, 1) << c.name;  // the game heard the moment and kept its rule
    EXPECT_FALSE(Director::getInstance()->isAnimating()) << c.name;
    const unsigned gameFrames = Director::getInstance()->getTotalFrames();
    driver->advanceFrames(c.framesAfterReturning);
    EXPECT_LT(AdsHost::getInstance()->getCountdown(), before) << c.name;
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), gameFrames) << c.name << ": the game holds under the ad";
    if (std::string(c.name) == "left twice") {
      driver->enterBackground();
      driver->enterForeground();
      // These 300 frames alone cover the whole countdown, so it must stand at zero whatever was
      // left before the second departure.
      driver->advanceFrames(5 * 60);
      EXPECT_FLOAT_EQ(AdsHost::getInstance()->getCountdown(), 0.0f) << c.name;
    }
    tapClose();
    EXPECT_FALSE(AdsHost::getInstance()->isShowing()) << c.name;
    std::vector<std::string> expected = {"nativeRewardedVideoOnAdOpened"};
    // The table's flag covers only the frames listed there. The third case gets 300 more above, so
    // it earns the reward although its flag is false.
    if (c.rewarded || std::string(c.name) == "left twice") expected.push_back("nativeRewardedVideoOnRewarded");
    expected.push_back("nativeRewardedVideoOnAdClosed");
    EXPECT_EQ(calls, expected) << c.name;
    // The close's foreground handling got the loop back running, as after a real ad.
    EXPECT_TRUE(Director::getInstance()->isAnimating()) << c.name;
    EXPECT_FALSE(app.adOpen) << c.name;

    calls.clear();
    // The close ran the foreground handler as well and raised the count to two; without this the
    // next case would start from there.
    app.foregrounds = 0;
    // True means a new load began, which is possible because showing the ad used up the loaded
    // one.
    ASSERT_TRUE(java::callStaticBool(kAds, "loadRewardedVideo")) << c.name;
    driver->advanceFrames(62);
    calls.clear();
  }
}

TEST_F(AdForeground, WithoutAnAdTheHostLeavesTheLoopToTheGame) {
  driver->enterBackground();
  // Set by hand with no ad open, so the handler returns early. If the host started the loop itself
  // on return, the next check would see it running.
  app.adOpen = true;  // the game keeps its loop stopped for reasons of its own
  driver->enterForeground();
  EXPECT_FALSE(Director::getInstance()->isAnimating());
  EXPECT_EQ(app.foregrounds, 1);
}

TEST(ForegroundObservers, RunAfterTheApplicationInOrderUntilRemoved) {
  std::vector<std::string> heard;
  // Writes into the same list as the observers, which makes the order between the application and
  // the observers visible.
  class App : public Application {
  public:
    explicit App(std::vector<std::string>& heard) : _heard(heard) {}
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override { _heard.push_back("app"); }

  private:
    std::vector<std::string>& _heard;
  } app(heard);
  int first = Application::addForegroundObserver([&] { heard.push_back("first"); });
  // Declared ahead of the call because the lambda refers to it; it holds the real id by the time
  // the observer runs.
  int second = 0;
  second = Application::addForegroundObserver([&] {
    heard.push_back("second");
    Application::removeForegroundObserver(second);  // removing itself while the list runs
  });
  app.notifyWillEnterForeground();
  app.notifyWillEnterForeground();
  Application::removeForegroundObserver(first);
  app.notifyWillEnterForeground();
  // The first notification gives app, first, second; the second gives app, first, since the other
  // observer removed itself; the third gives app alone.
  EXPECT_EQ(heard, (std::vector<std::string>{"app", "first", "second", "app", "first", "app"}));
}
