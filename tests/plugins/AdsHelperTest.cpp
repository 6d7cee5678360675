// The ads helper: unit flags, the Java calls it makes, the auto-load timer, and the plugin configuration that
// sets it up.

#include "ShellFixture.h"

#include "plugins/NativeCallbacks.h"

using quelmar::AdListener;
using quelmar::AdsHelper;
using quelmar::AdType;
using shell_test::ShellTest;

namespace {

// The Java side is replaced by a fake that records each method name and the latest arguments.
// Tests then play Java's answers themselves through the quelmar::native callbacks, so every load,
// show and close runs without a device.
class AdsHelperTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The fake is a std::function that captures this, because calls, acceptLoads and duringCall
    // are read at the moment of each call. A test can therefore change them halfway.
    AdsHelper::setJavaCallerForTesting([this](const std::string& method, const std::vector<std::string>& args) {
      calls.push_back(method);
      lastArgs = args;
      // Runs after the call is recorded but before a result is returned, so whatever the hook
      // reports reaches the helper ahead of the answer to its own request.
      if (duringCall) duringCall(method);
      // rfind with position 0 is a prefix test: "loadBanner" matches, "showBanner" does not. Only
      // load methods have a yes or no answer here, given as 1 or 0; the others return 0.
      return method.rfind("load", 0) == 0 ? (acceptLoads ? 1.0f : 0.0f) : 0.0f;
    });
  }
  // Leaves all three units marked as loading, as after any first init. A test that wants a load
  // request to reach Java must first report a failure for that unit. The record is cleared so that
  // "initAd" does not disturb later counts.
  void init(float autoLoad = 0) {
    quelmar::AdsConfig config;
    config.appId = "app";
    config.bannerUnitId = "b";
    config.interstitialUnitId = "i";
    config.rewardedVideoUnitId = "r";
    config.autoLoadInterval = autoLoad;
    AdsHelper::getInstance()->init(config);
    calls.clear();
  }
  AdsHelper* ads() { return AdsHelper::getInstance(); }
  int count(const std::string& method) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), method));
  }

  std::vector<std::string> calls;
  // Arguments of the latest call only; init() does not clear them.
  std::vector<std::string> lastArgs;
  // False makes the fake refuse every load method.
  bool acceptLoads = true;
  // Runs inside a Java call, as a Java side whose callback comes before the call returns.
  std::function<void(const std::string& method)> duringCall;
};

// The interstitial id is left out on purpose: a unit without an id is still enabled and marked as
// loading.
TEST_F(AdsHelperTest, InitCallsJavaOnceWithTheUnitsAndMarksThemLoading) {
  quelmar::AdsConfig config;
  config.appId = "app";
  config.bannerUnitId = "b";
  config.rewardedVideoUnitId = "r";
  ads()->init(config);
  EXPECT_EQ(calls, (std::vector<std::string>{"initAd"}));
  // The order is app, banner, interstitial, rewarded video. A missing id keeps its place as an
  // empty string, so the ids behind it do not move up.
  EXPECT_EQ(lastArgs, (std::vector<std::string>{"app", "b", "", "r"}));
  for (auto* unit : {ads()->getBanner(), ads()->getInterstitial(), ads()->getRewardedVideo()}) {
    EXPECT_TRUE(unit->isLoading());
    EXPECT_TRUE(unit->isEnabled());
    EXPECT_FALSE(unit->isLoaded());
  }
  quelmar::AdsConfig other;
  other.appId = "other";
  ads()->init(other);  // ignored
  EXPECT_EQ(count("initAd"), 1);
  EXPECT_EQ(ads()->getConfig().appId, "app");
}

TEST_F(AdsHelperTest, LoadRequestsWhileLoadingReachNoJava) {
  init();
  ads()->loadRewardedVideo();
  EXPECT_EQ(count("loadRewardedVideo"), 0);
  // The failure ends the load that init started. Only after that is a new request passed on, which
  // sets the loading flag again.
  quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
  EXPECT_FALSE(ads()->getRewardedVideo()->isLoading());
  ads()->loadRewardedVideo();
  EXPECT_EQ(count("loadRewardedVideo"), 1);
  EXPECT_TRUE(ads()->getRewardedVideo()->isLoading());
}

TEST_F(AdsHelperTest, RefusedLoadLeavesLoadingOff) {
  init();
  // Without this the unit would still be loading from init, the request would stop before Java and
  // the count below would be 0.
  quelmar::native::onAdFailedToLoad(AdType::INTERSTITIAL, 0);
  acceptLoads = false;
  ads()->loadInterstitial();
  EXPECT_EQ(count("loadInterstitial"), 1);
  EXPECT_FALSE(ads()->getInterstitial()->isLoading());
}

// Java may report the result before the load call returns 1 for accepted. The helper must not turn
// loading on after that return, or the unit would wait for a callback that has already come.
TEST_F(AdsHelperTest, LoadFinishedInsideTheJavaCallLeavesTheUnitFree) {
  struct Case {
    const char* what;
    std::function<void()> callback;
    bool loaded;
  };
  const Case cases[] = {
      {"loaded", [] { quelmar::native::onAdLoaded(AdType::REWARDED_VIDEO); }, true},
      {"failed", [] { quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A second init on the same instance is ignored, and the first case ends with a load under
    // way, so each case needs a new helper.
    AdsHelper::destroyInstance();
    init();
    quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
    // Capturing c by reference is fine because the hook is removed before this pass of the loop
    // ends.
    duringCall = [&c](const std::string& method) {
      if (method == "loadRewardedVideo") c.callback();
    };
    ads()->loadRewardedVideo();
    // The second load below must go unanswered, so that only the request itself is counted.
    duringCall = nullptr;
    EXPECT_FALSE(ads()->getRewardedVideo()->isLoading());
    EXPECT_EQ(ads()->getRewardedVideo()->isLoaded(), c.loaded);
    // Not stuck: once the unit is neither loading nor loaded, the next load reaches Java again.
    quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
    calls.clear();
    ads()->loadRewardedVideo();
    EXPECT_EQ(count("loadRewardedVideo"), 1);
  }
}

TEST_F(AdsHelperTest, UnitLifecycleThroughTheCallbacks) {
  init();
  auto* unit = ads()->getRewardedVideo();
  struct Step {
    const char* event;
    std::function<void()> run;
    bool loading, loaded, opened;
  };
  // The rows build on each other and cannot be reordered: each holds the flags after its event on
  // the same unit. Opening keeps loaded on, while closing clears both loaded and opened, so a
  // shown ad has to be loaded again.
  const Step steps[] = {
      {"loaded", [] { quelmar::native::onAdLoaded(AdType::REWARDED_VIDEO); }, false, true, false},
      {"opened", [] { quelmar::native::onAdOpened(AdType::REWARDED_VIDEO); }, false, true, true},
      {"closed", [] { quelmar::native::onAdClosed(AdType::REWARDED_VIDEO); }, false, false, false},
      {"failed", [] { quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 2); }, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.event);
    s.run();
    EXPECT_EQ(unit->isLoading(), s.loading);
    EXPECT_EQ(unit->isLoaded(), s.loaded);
    EXPECT_EQ(unit->isOpened(), s.opened);
  }
  EXPECT_EQ(AdsHelper::isRewardedVideoLoaded(), false);
}

// Asking for a banner that is not loaded records the wish, requests a load and leaves the showing
// to the loaded callback. The banner therefore counts as visible before Java is told to show it.
TEST_F(AdsHelperTest, BannerShownAsSoonAsItLoads) {
  init();
  // Frees the banner from the load init began; otherwise showBanner could not cause the one
  // "loadBanner" expected below.
  quelmar::native::onAdFailedToLoad(AdType::BANNER, 3);
  AdsHelper::showBanner();
  EXPECT_TRUE(AdsHelper::isBannerVisible());
  EXPECT_EQ(count("loadBanner"), 1);
  EXPECT_EQ(count("showBanner"), 0);
  quelmar::native::onAdLoaded(AdType::BANNER);
  EXPECT_EQ(count("showBanner"), 1);
  AdsHelper::hideBanner();
  EXPECT_FALSE(AdsHelper::isBannerVisible());
  EXPECT_EQ(count("hideBanner"), 1);
  quelmar::native::onAdLoaded(AdType::BANNER);  // hidden: a new load does not show it
  EXPECT_EQ(count("showBanner"), 1);
}

TEST_F(AdsHelperTest, ShowingADisabledUnitRegistersNothingAndCallsNothing) {
  init();
  auto* l = quelmar::RewardedVideoAdListener::create();
  ads()->setRewardedVideoEnabled(false);
  AdsHelper::showRewardedVideo(l);
  EXPECT_EQ(count("showRewardedVideo"), 0);
  // A listener left registered here would wait for events of an ad that was never shown.
  EXPECT_FALSE(ads()->getEventDispatcher()->contains(l));
  ads()->setRewardedVideoEnabled(true);
  // No load has been reported for this unit, yet the show call still goes to Java: the enabled
  // flag decides, not the loaded flag.
  AdsHelper::showRewardedVideo(l);
  EXPECT_EQ(count("showRewardedVideo"), 1);
  EXPECT_TRUE(ads()->getEventDispatcher()->contains(l));
  EXPECT_EQ(l->getType(), AdType::REWARDED_VIDEO);
}

// The callbacks change the unit's flags at once but only queue the events for listeners. The next
// frame delivers them in the order they came.
TEST_F(AdsHelperTest, RewardedVideoFlowReachesTheListenerOnTheNextFrame) {
  init();
  std::vector<std::string> log;
  auto* l = quelmar::RewardedVideoAdListener::create();
  l->onAdOpened = [&] { log.push_back("opened"); };
  l->onRewarded = [&](const std::string& type, int amount) { log.push_back(type + std::to_string(amount)); };
  // The reward is delivered before the close, so isRewarded() already holds when this runs. The
  // pointer l is captured by value, the log by reference.
  l->onAdClosed = [&, l] { log.push_back(l->isRewarded() ? "closed rewarded" : "closed"); };
  quelmar::native::onAdLoaded(AdType::REWARDED_VIDEO);
  AdsHelper::showRewardedVideo(l);
  quelmar::native::onAdOpened(AdType::REWARDED_VIDEO);
  quelmar::native::onRewarded("coin", 10);
  quelmar::native::onAdClosed(AdType::REWARDED_VIDEO);
  EXPECT_TRUE(log.empty());
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"opened", "coin10", "closed rewarded"}));
  // Delivering the close also removes the listener, so one listener serves one showing.
  EXPECT_FALSE(ads()->getEventDispatcher()->contains(l));
}

TEST_F(AdsHelperTest, AutoLoadRetriesWhatIsNeitherLoadedNorOpen) {
  init(2.0f);
  // Ends the loads begun by init; units still loading would be skipped by the timer.
  for (auto type : {AdType::BANNER, AdType::INTERSTITIAL, AdType::REWARDED_VIDEO}) {
    quelmar::native::onAdFailedToLoad(type, 3);
  }
  // With an interval of 2 s nothing may happen at 1.9 s; the next step reaches 2.1 s and passes
  // the first tick.
  advance(1.9f);
  EXPECT_TRUE(calls.empty());
  advance(0.2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"loadBanner", "loadInterstitial", "loadRewardedVideo"}));
  // Loading units are skipped inside the load operations; loaded and opened ones are not asked.
  calls.clear();
  quelmar::native::onAdLoaded(AdType::BANNER);
  quelmar::native::onAdLoaded(AdType::INTERSTITIAL);
  quelmar::native::onAdOpened(AdType::INTERSTITIAL);
  // An open full-screen ad stops the frame loop; restart it so the timer's choice can be seen.
  engine::Director::getInstance()->startAnimation();
  quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
  // The clock goes from 2.1 to 4.1 s, past the second tick at 4 s. Only the rewarded video is free
  // by then.
  advance(2.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"loadRewardedVideo"}));
}

TEST_F(AdsHelperTest, SetAutoLoadRules) {
  init(2.0f);
  quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
  advance(1.5f);
  ads()->setAutoLoad(2.0f);  // the same value does not restart the timer
  // 1.5 + 0.6 = 2.1 s, just past one interval. A restarted timer would stand at 0.6 s and would
  // not have fired.
  advance(0.6f);
  EXPECT_EQ(count("loadRewardedVideo"), 1);
  // Frees the unit again, so that the missing request below is due to the stopped timer and not to
  // a load under way.
  quelmar::native::onAdFailedToLoad(AdType::REWARDED_VIDEO, 3);
  ads()->setAutoLoad(0);
  advance(5.0f);
  EXPECT_EQ(count("loadRewardedVideo"), 1);
  EXPECT_EQ(ads()->getAutoLoadInterval(), 0);
}

TEST_F(AdsHelperTest, ClosedUnitIsNeverReloadedWithoutAutoLoad) {
  init(0);
  quelmar::native::onAdLoaded(AdType::REWARDED_VIDEO);
  quelmar::native::onAdOpened(AdType::REWARDED_VIDEO);
  quelmar::native::onAdClosed(AdType::REWARDED_VIDEO);
  advance(10.0f);
  EXPECT_EQ(count("loadRewardedVideo"), 0);
  EXPECT_FALSE(ads()->getRewardedVideo()->isLoaded());
}

// No init comes first: show, hide, the queries and even a callback must pass without a Java call,
// and the queries give false or 0.
TEST_F(AdsHelperTest, StaticOperationsBeforeInitAreHarmless) {
  AdsHelper::showBanner();
  AdsHelper::showRewardedVideo(quelmar::RewardedVideoAdListener::create());
  AdsHelper::hideBanner();
  EXPECT_FALSE(AdsHelper::isRewardedVideoLoaded());
  EXPECT_EQ(AdsHelper::getBannerWidth(), 0);
  quelmar::native::onAdLoaded(AdType::BANNER);
  EXPECT_TRUE(calls.empty());
}

// Gives the configuration tests their own suite name and reuses the fake. They do not call the
// fixture's init(), since the plugin manager sets up the helper from the JSON text.
class PluginConfigTest : public AdsHelperTest {};

TEST_F(PluginConfigTest, ConfigurationsAndTheAdsTheyGive) {
  struct Case {
    const char* what;
    std::string json;
    bool ads;
    std::vector<std::string> initArgs;
    float interval;
  };
  // A run of members without braces, to be placed inside an "ads" object. With "test" at 1 the
  // three unit ids given here are replaced by the test units, while "app-1" is kept.
  const std::string live =
      R"("app_id":"app-1","banner_unit_id":"B","interstitial_unit_id":"I","rewarded_video_unit_id":"R")";
  // A usable string app id under "android" decides whether ads start at all. An empty unit id and
  // a missing one both arrive as an empty string.
  const Case cases[] = {
      {"test units",
       R"({"android":{"ads":{"test":1,)" + live + "}}}",
       true,
       {"app-1", quelmar::PluginManager::TEST_BANNER_UNIT, quelmar::PluginManager::TEST_INTERSTITIAL_UNIT,
        quelmar::PluginManager::TEST_REWARDED_VIDEO_UNIT},
       0},
      {"live units",
       R"({"android":{"ads":{"test":0,"auto_load_interval":30,"app_id":"a","banner_unit_id":""}}})",
       true,
       {"a", "", "", ""},
       30},
      {"interval as a double",
       R"({"android":{"ads":{"auto_load_interval":30.0,"app_id":"a"}}})",
       true,
       {"a", "", "", ""},
       30},
      {"negative interval: no automatic loading",
       R"({"android":{"ads":{"auto_load_interval":-5,"app_id":"a"}}})",
       true,
       {"a", "", "", ""},
       0},
      {"another platform", R"({"ios":{"ads":{"app_id":"a"}}})", false, {}, 0},
      {"no ads section", R"({"android":{}})", false, {}, 0},
      {"app id missing", R"({"android":{"ads":{"test":1}}})", false, {}, 0},
      {"app id not a string", R"({"android":{"ads":{"app_id":5}}})", false, {}, 0},
      {"not JSON", "garbage", false, {}, 0},
      {"empty", "", false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The helper of the previous row would otherwise still be initialized and make a row without
    // ads look wrong.
    AdsHelper::destroyInstance();
    calls.clear();
    lastArgs.clear();
    quelmar::PluginManager::getInstance()->init(c.json);
    // hasInstance() has to come first: getInstance() creates a helper when there is none.
    EXPECT_EQ(AdsHelper::hasInstance() && ads()->isInitialized(), c.ads);
    if (!c.ads) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"initAd"}));
    EXPECT_EQ(lastArgs, c.initArgs);
    EXPECT_FLOAT_EQ(ads()->getConfig().autoLoadInterval, c.interval);
    // Checks the running value as well as the stored one; for the interval -5 both must be 0.
    EXPECT_FLOAT_EQ(ads()->getAutoLoadInterval(), c.interval);
  }
}

}  // namespace
