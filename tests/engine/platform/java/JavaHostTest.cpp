// The desktop host of the Java part, headless: the simulated ad network's timing, overlay and callback order,
// the consent overlay and the analytics file. A recorder stands in for the game's native callbacks.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <rapidjson/document.h>
#include <sys/resource.h>

#include "FifoWatchdog.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/HostFixture.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/AdsHost.h"
#include "engine/platform/java/host/AnalyticsHost.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;
using namespace engine::java;
using host::AdsHost;

namespace {

// The same slash-separated class path is the key for registering native callbacks and for calling
// the host's methods, so a typing slip here would leave the recorders hearing nothing.
constexpr const char* kAds = "com/quelmar/plugins/ads/AdsManager";
constexpr const char* kConsent = "com/quelmar/consent/ConsentFormHelper";
constexpr float kFrame = 1.0f / 60.0f;

// Three units times four events make twelve names such as "nativeBannerOnAdLoaded", and the reward
// makes thirteen. The list is built once, and both SetUp and afterHostReset walk it, so a name
// added here is recorded and dropped again without further edits.
const std::vector<std::string>& adCallbackNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const char* unit : {"Banner", "Interstitial", "RewardedVideo"}) {
      for (const char* event : {"AdLoaded", "AdFailedToLoad", "AdOpened", "AdClosed"}) {
        all.push_back(std::string("native") + unit + "On" + event);
      }
    }
    all.push_back("nativeRewardedVideoOnRewarded");
    return all;
  }();
  return names;
}

// Turns native callbacks into strings in `calls`, in order of arrival, so that one vector
// comparison checks names, arguments and order together. The recorders capture `this` and
// therefore must be unregistered before the fixture is destroyed.
class JavaHost : public testing_support::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    for (const std::string& name : adCallbackNames()) record(kAds, name);
    record(kConsent, "nativeOnClickOk");
    record(kConsent, "nativeOnClickPrivacyPolicy");
  }

  // Empty functions take the place of the recorders, which point into this fixture. The launch
  // option and the URL settings live outside the fixture, so a test that changed them would
  // otherwise alter the next one.
  void afterHostReset() override {
    for (const std::string& name : adCallbackNames()) registerNativeCallback(kAds, name, {});
    registerNativeCallback(kConsent, "nativeOnClickOk", {});
    registerNativeCallback(kConsent, "nativeOnClickPrivacyPolicy", {});
    launchOptions().noAds = false;
    Application::clearOpenedURLs();
    Application::setLaunchesURLs(true);
  }

  // Records "name" or "name(arg,arg)".
  void record(const char* classPath, const std::string& name) {
    // The name is captured by value because the callback outlives the string it was registered
    // with. A callback without arguments is recorded as its bare name, without parentheses.
    registerNativeCallback(classPath, name, [this, name](const NativeArgs& args) {
      std::string call = name;
      if (!args.empty()) {
        call += "(";
        // The comma goes before each argument except the first: "reward" and "1" become
        // "(reward,1)".
        for (size_t i = 0; i < args.size(); ++i) call += (i ? "," : "") + args[i].asString();
        call += ")";
      }
      calls.push_back(call);
      // The call is recorded before the hook runs, so the hook finds it already in `calls`.
      if (onCall) onCall(call);
    });
  }

  // Touches are only queued here and delivered by a frame. Running that one frame lets a test
  // check the result of the tap as soon as this returns.
  void tap(const Vec2& point) {
    Director::getInstance()->queueTouch(Director::TouchPhase::Began, 0, point);
    Director::getInstance()->queueTouch(Director::TouchPhase::Ended, 0, point);
    frames(1);
  }

  // Brings the three units to the loaded state. 62 frames are just past the load time that the
  // first test brackets, and the load callbacks are cleared so that a test's expectations start
  // with its own calls.
  void loadEverything() {
    callStaticVoid(kAds, "initAd", {"app", "banner", "interstitial", "rewarded"});
    frames(62);
    calls.clear();
  }

  std::vector<std::string> calls;
  // Lets a test react inside a callback, as the game would. It is empty unless a test sets it.
  std::function<void(const std::string&)> onCall;
};

}  // namespace

TEST_F(JavaHost, InitAdLoadsEveryUnitAboutOneSecondLater) {
  callStaticVoid(kAds, "initAd", {"app", "banner", "interstitial", "rewarded"});
  // 58 frames are about 0.97 s and 62 about 1.03 s, so the load time of one second may be off by
  // two frames either way without failing the test.
  frames(58);
  EXPECT_TRUE(calls.empty());
  frames(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeBannerOnAdLoaded", "nativeInterstitialOnAdLoaded",
                                             "nativeRewardedVideoOnAdLoaded"}));
  // Loaded units start no new load; a shown unit does.
  EXPECT_FALSE(callStaticBool(kAds, "loadRewardedVideo"));
  EXPECT_FLOAT_EQ(callStaticFloat(kAds, "getBannerHeight"), AdsHost::BANNER_HEIGHT);
}

TEST_F(JavaHost, NoAdsMakesEveryLoadFailWithNoFill) {
  launchOptions().noAds = true;
  // True means that a load was started, not that it will succeed. The failure arrives later
  // through the callback, with the no-fill code as its argument.
  EXPECT_TRUE(callStaticBool(kAds, "loadInterstitial"));
  EXPECT_FALSE(callStaticBool(kAds, "loadInterstitial"));  // one load at a time
  frames(62);
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeInterstitialOnAdFailedToLoad(3)"}));
  // A failed unit may load again.
  EXPECT_TRUE(callStaticBool(kAds, "loadInterstitial"));
}

// At 60 frames a second, 302 frames outlast the five-second countdown, while 120 frames leave
// three seconds of it. The early close must still report opened and closed, only without the
// reward between them.
TEST_F(JavaHost, RewardedVideoRewardsOnlyWhenClosedAfterTheCountdown) {
  struct Case {
    const char* name;
    int framesBeforeClose;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"watched",
       5 * 60 + 2,
       {"nativeRewardedVideoOnAdOpened", "nativeRewardedVideoOnRewarded(reward,1)", "nativeRewardedVideoOnAdClosed"}},
      {"closed early", 2 * 60, {"nativeRewardedVideoOnAdOpened", "nativeRewardedVideoOnAdClosed"}},
  };
  for (const Case& c : cases) {
    loadEverything();
    callStaticVoid(kAds, "showRewardedVideo");
    ASSERT_TRUE(AdsHost::getInstance()->isShowing()) << c.name;
    frames(c.framesBeforeClose);
    // 300 frames are the whole countdown. The tolerance of 0.05 s allows for three frames of
    // rounding in the early case.
    if (c.framesBeforeClose < 300) EXPECT_NEAR(AdsHost::getInstance()->getCountdown(), 3.0f, 0.05f) << c.name;
    else EXPECT_FLOAT_EQ(AdsHost::getInstance()->getCountdown(), 0.0f) << c.name;
    tap(AdsHost::closeButtonPosition());
    EXPECT_FALSE(AdsHost::getInstance()->isShowing()) << c.name;
    EXPECT_EQ(calls, c.expected) << c.name;
    // The next case calls initAd again and needs a host that remembers nothing of this one. The
    // recorders stay registered, since only tear-down removes them.
    host::resetHost();
  }
}

TEST_F(JavaHost, TheGamesLoopStaysStoppedWhileTheAdShows) {
  loadEverything();
  auto* director = Director::getInstance();
  std::vector<bool> animatingAtCall;
  // What the game does: an opened full-screen ad stops the loop, a closed one starts it again.
  onCall = [&](const std::string& call) {
    // The state is noted before the hook changes it, so it shows what the host had done by the
    // time of the callback.
    animatingAtCall.push_back(director->isAnimating());
    if (call == "nativeInterstitialOnAdOpened") director->stopAnimation();
    if (call == "nativeInterstitialOnAdClosed") director->startAnimation();
  };
  callStaticVoid(kAds, "showInterstitial");
  EXPECT_FALSE(director->isAnimating());
  frames(30);
  EXPECT_FALSE(director->isAnimating());
  tap(AdsHost::closeButtonPosition());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeInterstitialOnAdOpened", "nativeInterstitialOnAdClosed"}));
  // True at the opening: the callback comes before the host touches the loop. False at the close:
  // a loop the game stopped itself stays stopped until the game starts it in that very callback.
  EXPECT_EQ(animatingAtCall, (std::vector<bool>{true, false}));
  EXPECT_TRUE(director->isAnimating());
}

TEST_F(JavaHost, ALoopTheCallerLeftRunningIsStoppedUnderTheAdAndStartedAtItsClose) {
  loadEverything();
  auto* director = Director::getInstance();
  std::vector<bool> animatingAtCall;
  // Unlike the test above, this hook only watches and leaves the loop alone, so the stop and the
  // start seen here are the host's own work.
  onCall = [&](const std::string&) { animatingAtCall.push_back(director->isAnimating()); };
  callStaticVoid(kAds, "showRewardedVideo");
  EXPECT_FALSE(director->isAnimating());
  frames(10);
  tap(AdsHost::closeButtonPosition());
  EXPECT_TRUE(director->isAnimating());
  // Both values are true because the host stops the loop after reporting the opening and starts it
  // again before reporting the close. Ten frames are too few for a reward, so there are just two
  // calls.
  EXPECT_EQ(animatingAtCall, (std::vector<bool>{true, true}));
}

TEST_F(JavaHost, OverlaySwallowsTouchesMeantForTheScene) {
  loadEverything();
  int sceneTouches = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++sceneTouches;
    return true;
  };
  auto* director = Director::getInstance();
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, director->getRunningScene());
  // The first tap proves that the listener works; without it, the unchanged count under the ad
  // would prove nothing. The point is the middle of the 720 × 1280 frame, and the ad must still be
  // showing after a tap there.
  tap(Vec2(360, 640));
  EXPECT_EQ(sceneTouches, 1);
  callStaticVoid(kAds, "showInterstitial");
  tap(Vec2(360, 640));
  EXPECT_EQ(sceneTouches, 1);
  EXPECT_TRUE(AdsHost::getInstance()->isShowing());
}

TEST_F(JavaHost, NothingOfTheGameRunsUnderTheAd) {
  loadEverything();
  auto* director = Director::getInstance();
  int timerRuns = 0;
  // Only the address of this variable matters: with the key it identifies the timer, and the
  // unschedule at the end must pass the same pair.
  int target = 0;
  director->getScheduler()->schedule([&](float) { ++timerRuns; }, &target, 0, false, "GAME_TIMER");
  Node* mover = Node::create();
  director->getRunningScene()->addChild(mover);
  // 600 units in ten seconds is about one unit a frame, so an action left running under the ad
  // would move the node by some 300 units, far beyond rounding.
  mover->runAction(MoveBy::create(10, Vec2(600, 0)));
  frames(1);
  // The values are taken after one ordinary frame, so the timer and the action have already
  // started when the ad opens.
  const int timerBefore = timerRuns;
  const unsigned framesBefore = director->getTotalFrames();
  const double timeBefore = director->getTotalTime();
  const float xBefore = mover->getPositionX();

  callStaticVoid(kAds, "showRewardedVideo");
  Scene* before = director->getRunningScene();
  // The scene change and the queued function are requested while the ad is up. Both have to wait,
  // and neither may be lost.
  director->replaceScene(Scene::create());
  int queued = 0;
  director->getScheduler()->runOnMainThread([&] { ++queued; });
  frames(5 * 60 + 2);
  EXPECT_EQ(timerRuns, timerBefore);
  EXPECT_EQ(director->getTotalFrames(), framesBefore);
  EXPECT_DOUBLE_EQ(director->getTotalTime(), timeBefore);
  EXPECT_FLOAT_EQ(mover->getPositionX(), xBefore);
  EXPECT_EQ(director->getRunningScene(), before) << "no scene change under the ad";
  EXPECT_EQ(queued, 0);
  EXPECT_FLOAT_EQ(AdsHost::getInstance()->getCountdown(), 0.0f) << "the ad's own clock ran";

  tap(AdsHost::closeButtonPosition());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeRewardedVideoOnAdOpened", "nativeRewardedVideoOnRewarded(reward,1)",
                                             "nativeRewardedVideoOnAdClosed"}));
  // One frame after the close, the timer and the frame counter advance by exactly one step. The
  // 302 frames spent under the ad are not made up for.
  frames(1);
  EXPECT_EQ(timerRuns, timerBefore + 1);
  EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
  // Only addresses are compared, as the old scene may be gone by now. The new scene was created
  // while the old one was running, so the two cannot share an address.
  EXPECT_NE(director->getRunningScene(), before);
  EXPECT_EQ(queued, 1);
  // The unit is free to load and show again.
  EXPECT_TRUE(callStaticBool(kAds, "loadRewardedVideo"));
  // The timer's function refers to local variables, so it must be gone before the test returns.
  director->getScheduler()->unschedule("GAME_TIMER", &target);
}

TEST_F(JavaHost, BackKeyClosesTheAdAndNeverReachesTheScene) {
  loadEverything();
  int sceneKeys = 0;
  auto* listener = EventListenerKeyboard::create();
  listener->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++sceneKeys; };
  auto* director = Director::getInstance();
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, director->getRunningScene());
  callStaticVoid(kAds, "showInterstitial");
  director->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
  // Press and release fall into the same frame. The scene's listener counts releases, so the
  // release must be kept from it even if the ad has already closed on the press.
  director->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
  frames(1);
  EXPECT_FALSE(AdsHost::getInstance()->isShowing());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeInterstitialOnAdOpened", "nativeInterstitialOnAdClosed"}));
  EXPECT_EQ(sceneKeys, 0);
  // Without an overlay the scene hears the key again.
  director->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
  director->queueKey(EventKeyboard::KeyCode::KEY_BACK, false);
  frames(1);
  EXPECT_EQ(sceneKeys, 1);
}

TEST_F(JavaHost, ShowingAndHidingTheBannerIsNoOpenOrCloseEvent) {
  // Opened and closed mean a tapped banner: the game pauses for them, so merely showing one must not report.
  loadEverything();
  // The second round shows that hiding a banner does not use up its load: it can be shown again
  // without loading.
  for (int round = 0; round < 2; ++round) {
    callStaticVoid(kAds, "showBanner");
    EXPECT_TRUE(AdsHost::getInstance()->isBannerShown()) << round;
    callStaticVoid(kAds, "hideBanner");
    EXPECT_FALSE(AdsHost::getInstance()->isBannerShown()) << round;
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(AdsHost::getInstance()->isLoaded(AdsHost::Unit::Banner));
}

TEST_F(JavaHost, ShowingBeforeALoadDoesNothing) {
  callStaticVoid(kAds, "showRewardedVideo");
  EXPECT_FALSE(AdsHost::getInstance()->isShowing());
  EXPECT_TRUE(calls.empty());
}

TEST_F(JavaHost, ConsentOverlayAsksUntilTheStoreRecordsConsent) {
  KeyValueStore::getInstance()->setBool(host::ConsentHost::CONSENT_KEY, false);
  callStaticVoid(kConsent, "show");
  ASSERT_TRUE(host::ConsentHost::getInstance()->isShowing());
  tap(host::ConsentHost::okButtonPosition());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeOnClickOk"}));
  EXPECT_FALSE(host::ConsentHost::getInstance()->isShowing());

  // The recorder only notes the click and stores nothing, so the test records the consent itself.
  // From then on, show does nothing.
  KeyValueStore::getInstance()->setBool(host::ConsentHost::CONSENT_KEY, true);
  callStaticVoid(kConsent, "show");
  EXPECT_FALSE(host::ConsentHost::getInstance()->isShowing());

  // A form that left with its scene was not answered: nothing is reported and the next show asks again.
  KeyValueStore::getInstance()->setBool(host::ConsentHost::CONSENT_KEY, false);
  callStaticVoid(kConsent, "show");
  Director::getInstance()->replaceScene(Scene::create());
  // Exactly one frame: it carries out the scene change and takes the form away. After a second one
  // the form would be back by itself, as the ConsentAgain tests show.
  frames(1);
  EXPECT_FALSE(host::ConsentHost::getInstance()->isShowing());
  callStaticVoid(kConsent, "show");
  EXPECT_TRUE(host::ConsentHost::getInstance()->isShowing());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeOnClickOk"}));
}

// The privacy-policy button opens the address the build was configured with (here only recorded: launching is
// off); the form stays until it is answered.
TEST_F(JavaHost, PrivacyPolicyButtonOpensTheConfiguredAddress) {
  class App : public Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
  } app;
  // This must come before the tap, which would otherwise launch the address for real. Tear-down
  // turns launching on again.
  Application::setLaunchesURLs(false);
  KeyValueStore::getInstance()->setBool(host::ConsentHost::CONSENT_KEY, false);
  callStaticVoid(kConsent, "show");
  tap(host::ConsentHost::privacyPolicyButtonPosition());
  EXPECT_EQ(calls, (std::vector<std::string>{"nativeOnClickPrivacyPolicy"}));
  EXPECT_EQ(Application::getOpenedURLs(), (std::vector<std::string>{TRESSMOOR_CONFIGURED_PRIVACY_URL}));
  EXPECT_TRUE(host::ConsentHost::getInstance()->isShowing());
}

TEST_F(JavaHost, AnalyticsWritesOneJsonObjectPerLine) {
  callStaticVoid("com/quelmar/plugins/firebase/Analytics", "setCurrentScreen", {"game", "GameScene"});
  callStaticVoid("com/quelmar/plugins/firebase/Analytics", "logEvent",
                 {"stage_clear", R"({"stage":"3","stage_range":"1 ~ 5"})"});
  // Empty parameters and the unparsable text below both end up as an empty object, so a bad caller
  // cannot spoil the line for a reader of the file.
  callStaticVoid("com/quelmar/plugins/firebase/Analytics", "logEvent", {"app_open", ""});
  callStaticVoid("com/quelmar/plugins/firebase/Analytics", "logEvent", {"broken", "{not json"});

  std::ifstream file(folder.file("analytics.jsonl"));
  std::vector<rapidjson::Document> lines;
  for (std::string line; std::getline(file, line);) {
    lines.emplace_back();
    // Parse copies the text into the document, so reusing `line` for the next round leaves earlier
    // documents intact.
    lines.back().Parse(line.c_str());
    ASSERT_FALSE(lines.back().HasParseError()) << line;
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_STREQ(lines[0]["screen"].GetString(), "game");
  EXPECT_TRUE(lines[0]["t"].IsNumber());
  EXPECT_STREQ(lines[1]["event"].GetString(), "stage_clear");
  EXPECT_STREQ(lines[1]["params"]["stage_range"].GetString(), "1 ~ 5");
  EXPECT_TRUE(lines[2]["params"].IsObject() && lines[2]["params"].ObjectEmpty());
  EXPECT_TRUE(lines[3]["params"].IsObject() && lines[3]["params"].ObjectEmpty());
}

TEST_F(JavaHost, BoundedAnalyticsKeepTheNewestEventsInTwoFilesUnderTwiceTheLimit) {
  constexpr size_t LIMIT = 600;
  host::AnalyticsHost::setFileLimit(LIMIT);
  const std::string path = folder.file("analytics.jsonl");
  auto read = [](const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A line takes at least 45 bytes with its keys, event name and stage, so 40 lines exceed 2 × 600
  // = 1200 bytes. The older file is therefore replaced on the way, not just created.
  for (int i = 0; i < 40; ++i) {
    callStaticVoid("com/quelmar/plugins/firebase/Analytics", "logEvent",
                   {"stage_play", "{\"stage\":\"" + std::to_string(i) + "\"}"});
    ASSERT_LE(read(path).size(), LIMIT);
  }
  // The limit is static and outlasts the host's instance, so it is put back for later tests.
  host::AnalyticsHost::setFileLimit(0);
  const std::string newest = read(path), older = read(path + ".1");
  EXPECT_LE(older.size(), LIMIT);
  // The last event is in the file, whole lines only, and the one before the file began ends the older one.
  EXPECT_NE(newest.find("\"stage\":\"39\""), std::string::npos);
  EXPECT_EQ(newest.back(), '\n');
  EXPECT_EQ(older.back(), '\n');
  // The searched text is nine characters long, so this is the index of the first digit; stoi then
  // stops at the closing quote. If the newest file begins with stage 32, the older one must hold
  // stage 31, which shows that no event was lost at the changeover.
  const size_t first = newest.find("\"stage\":\"") + 9;
  const int firstInNewest = std::stoi(newest.substr(first));
  EXPECT_NE(older.find("\"stage\":\"" + std::to_string(firstInNewest - 1) + "\""), std::string::npos);
}

TEST_F(JavaHost, AnalyticsLineThatCannotBeWrittenWholeLeavesTheFileAsItWas) {
  const std::string path = folder.file("analytics.jsonl");
  // The file kept aside while /dev/full stands in for it (which reads as endless zeros).
  auto contents = [&] {
    const bool aside = std::filesystem::is_symlink(path) || std::filesystem::is_fifo(path);
    std::ifstream in(aside ? path + ".kept" : path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  struct rlimit unlimited {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
  struct Case {
    const char* name;
    std::function<void()> fill;  // the disk fills up
    std::function<void()> free;  // and has room again
  };
  const Case cases[] = {
      // The write stops a few bytes into the next line, as on a disk with a few bytes left, then fails.
      {"cut short",
       [&] {
         // Writing past the file size limit raises SIGXFSZ, which ends the process by default.
         // With the signal ignored, the write fails with an error instead.
         std::signal(SIGXFSZ, SIG_IGN);
         struct rlimit limited = unlimited;
         // Room for 12 more bytes, less than one line. Only the soft limit is lowered, because an
         // unprivileged process could not raise the hard one again.
         limited.rlim_cur = rlim_t(contents().size() + 12);
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
       },
       [&] {
         ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &unlimited), 0);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
      // Nothing fits at all.
      {"no space",
       [&] {
         std::filesystem::rename(path, path + ".kept");
         // /dev/full can be opened for writing, but writes to it fail with "no space left on
         // device".
         std::filesystem::create_symlink("/dev/full", path);
       },
       [&] {
         // Removes the link itself, not the device it points to.
         std::filesystem::remove(path);
         std::filesystem::rename(path + ".kept", path);
       }},
      // A FIFO nobody reads: opening it to write would wait for a reader for ever.
      {"a FIFO in its place",
       [&] {
         std::filesystem::rename(path, path + ".kept");
         ASSERT_TRUE(testing_support::makeFifo(path));
       },
       [&] {
         std::filesystem::remove(path);
         std::filesystem::rename(path + ".kept", path);
       }},
  };
  for (const Case& c : cases) {
    // A fresh instance and no file for each case, so that warnings and contents are counted from
    // zero.
    host::AnalyticsHost::destroyInstance();
    std::filesystem::remove(path);
    auto* analytics = host::AnalyticsHost::getInstance();
    analytics->logEvent("first", "");
    const std::string before = contents();
    std::vector<std::string> warnings;
    log::setSink([&](log::Level level, const std::string& line) {
      if (level == log::Level::Warning) warnings.push_back(line);
    });
    c.fill();
    testing_support::FifoWatchdog watchdog({path});
    analytics->logEvent("stage_clear", R"({"stage":"4","stage_range":"1 ~ 5"})");
    analytics->setCurrentScreen("main", "");
    analytics->logEvent("stage_play", R"({"stage":"5"})");
    EXPECT_TRUE(watchdog.finishedInTime()) << c.name << ": the log blocked on its file";
    // Read before the file is put back, because contents() looks at what stands at `path` to
    // decide which file to read. The checks wait until after free(), as the size limit holds for
    // the whole process, including the test's own output.
    std::string during = contents();
    c.free();
    log::setSink({});
    EXPECT_EQ(during, before) << c.name;
    // Three events are lost but only one warning is logged, so a full disk does not flood the log.
    EXPECT_EQ(warnings.size(), 1u) << c.name;
    if (!warnings.empty()) {
      EXPECT_NE(warnings[0].find("analytics.jsonl"), std::string::npos) << c.name;
    }

    // With room again every line is whole.
    analytics->logEvent("game_over", "");
    std::ifstream file(path);
    std::vector<std::string> events;
    for (std::string line; std::getline(file, line);) {
      rapidjson::Document parsed;
      parsed.Parse(line.c_str());
      ASSERT_FALSE(parsed.HasParseError()) << c.name << ": " << line;
      events.push_back(parsed["event"].GetString());
    }
    // The same instance writes again once there is room. The three events lost in between are
    // dropped, not written late.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "game_over"})) << c.name;
  }
}

TEST_F(JavaHost, UnknownCallsLogOneLineAndGiveEmptyResults) {
  struct Case {
    const char* classPath;
    const char* method;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"com/quelmar/Nothing", "call", {}},
      {kAds, "noSuchMethod", {}},
      {kAds, "initAd", {"only one argument"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    log::setSink([&](log::Level, const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(callStaticString(c.classPath, c.method, c.args), "") << c.method;
    EXPECT_FALSE(callStaticBool(c.classPath, c.method, c.args)) << c.method;
    log::setSink({});
    // One line for the string call and one for the bool call. The third case names a real method
    // but gives it one argument instead of four, and is refused just like an unknown one.
    EXPECT_EQ(lines.size(), 2u) << c.method;
  }
  // String-result methods of a void-only class are refused too.
  EXPECT_EQ(callStaticString(kAds, "showBanner"), "");
}
