// Scene switching (the guard, the touch-lock release, the transition, failed factories), the scene base's
// events and locks, and the application's background and foreground handling.

#include "ShellFixture.h"

#include <functional>
#include <sstream>

#include "app/AppDelegate.h"
#include "app/BaseScene.h"
#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "devtools/DumpFields.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/scene/Transition.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"
#include "game/GiftListener.h"
#include "game/GiftManager.h"
#include "game/GiftType.h"
#include "plugins/NativeCallbacks.h"
#include "popups/PopupListener.h"
#include "popups/PopupManager.h"

using shell_test::ShellTest;

namespace {

// Records what reaches the scene.
class RecordingScene : public BaseScene {
public:
  // The log is handed over after init succeeds, so the overrides below check it for null before
  // writing. The scene keeps a bare pointer: the vector belongs to the fixture and must outlive
  // the scene. A failed init deletes the scene and returns null.
  static RecordingScene* create(std::vector<std::string>* log) {
    auto* scene = new (std::nothrow) RecordingScene();
    if (scene && scene->init()) {
      scene->log = log;
      scene->autorelease();
      return scene;
    }
    delete scene;
    return nullptr;
  }
  bool onApplicationEnterBackground() override {
    if (log) log->push_back("scene:background");
    return true;
  }
  bool onApplicationEnterForeground() override {
    if (log) log->push_back("scene:foreground");
    return true;
  }
  // The base decides whether the key counts and its answer is passed on unchanged. The log entry
  // tells the two results apart, so a release refused by the lock still leaves a trace.
  bool onBackKeyReleased() override {
    const bool acted = BaseScene::onBackKeyReleased();
    if (log) log->push_back(acted ? "scene:back" : "scene:back locked");
    return acted;
  }
  std::vector<std::string>* log = nullptr;
};

// Shared ground for the scene tests: show() requests a switch to a recording scene, whose events
// land in log, while created counts how often a factory ran for each type. Time moves when a test
// calls frame() or advance(), so the state right after a request can be checked before the next
// frame.
class SceneShellTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    QMDirector::init();
  }
  // The background tests stop the director, which is a single shared object. Starting it again
  // first means the base teardown does not run with a director that a test left stopped.
  void TearDown() override {
    engine::Director::getInstance()->startAnimation();
    ShellTest::TearDown();
  }
  SceneManager* manager() { return SceneManager::getInstance(); }
  // A switch to a recording scene under the type's name.
  void show(SceneType type) {
    // The count goes up inside the factory, so it measures scenes built and not requests made. A
    // dropped request leaves it unchanged.
    manager()->replace(type, [this, type] {
      ++created[type];
      return RecordingScene::create(&log);
    });
  }
  engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

  std::map<SceneType, int> created;
  std::vector<std::string> log;
};

TEST_F(SceneShellTest, SceneFlowAndPreviousTypes) {
  struct Step {
    SceneType to;
    SceneType previous;
    bool transition;
  };
  // The steps build on each other: the previous type in one row is the target of the row before.
  // Going from the game to the game is a real switch, with the game as its own predecessor, and
  // entering the game is what brings the transition.
  const Step steps[] = {
      {SceneType::SPLASH, SceneType::NONE, false}, {SceneType::MAIN, SceneType::SPLASH, false},
      {SceneType::GAME, SceneType::MAIN, true},    {SceneType::GAME, SceneType::GAME, true},
      {SceneType::MAIN, SceneType::GAME, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(sceneTypeName(s.to));
    show(s.to);
    // The director needs a frame to take up the requested scene before the running one can be
    // compared.
    frame();
    EXPECT_EQ(SceneManager::getSceneType(), s.to);
    EXPECT_EQ(SceneManager::getPreviousSceneType(), s.previous);
    EXPECT_EQ(SceneManager::isGameScene(), s.to == SceneType::GAME);
    ASSERT_NE(SceneManager::getScene(), nullptr);
    // While the slide runs, the director's running scene is the transition object, whereas the
    // manager already reports the scene being entered. The two agree again once the slide is over.
    const bool wrapped = dynamic_cast<engine::TransitionSlideInR*>(running()) != nullptr;
    EXPECT_EQ(wrapped, s.transition);
    if (!s.transition) {
      EXPECT_EQ(running(), SceneManager::getScene());
    }
    // Half a second outlasts both the slide and the 0.1 s guard, so the next step's request is
    // accepted.
    advance(0.5f);
    EXPECT_EQ(running(), SceneManager::getScene());
  }
}

TEST_F(SceneShellTest, RequestsWithinTheGuardAreDropped) {
  show(SceneType::MAIN);
  show(SceneType::GAME);  // same frame: dropped
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  advance(5.0f / 60.0f);  // under 0.1 s
  show(SceneType::GAME);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  // The count of zero shows that a dropped request never reaches its factory, so no scene is built
  // just to be thrown away.
  EXPECT_EQ(created[SceneType::GAME], 0);
  EXPECT_TRUE(manager()->isReplacing());
  frame();  // sixth frame: 0.1 s reached
  EXPECT_FALSE(manager()->isReplacing());
  show(SceneType::GAME);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::GAME);
  EXPECT_EQ(created[SceneType::GAME], 1);
}

TEST_F(SceneShellTest, EverySwitchReleasesTheScreenLockAndDisablesTheGifts) {
  GiftManager::getInstance()->init();
  for (SceneType type : {SceneType::SPLASH, SceneType::MAIN, SceneType::GAME}) {
    SCOPED_TRACE(sceneTypeName(type));
    QMDirector::getInstance()->setScreenTouchLocked(true);
    GiftManager::getInstance()->setEnabled(true);
    show(type);
    // No frame has passed since the request, so the lock is released and the gifts are disabled
    // within the switch call itself.
    EXPECT_FALSE(QMDirector::getInstance()->isScreenTouchLocked());
    const GiftManager::Gift* boost = GiftManager::getInstance()->getGift(GiftType::BOOST);
    ASSERT_NE(boost, nullptr);
    EXPECT_FALSE(boost->enabled);
    // Without this wait the next type's request would fall within the guard and be dropped,
    // leaving the lock and the gift as the loop had just set them.
    advance(0.2f);
  }
}

TEST_F(SceneShellTest, FailedFactoryKeepsTheRunningScene) {
  show(SceneType::MAIN);
  advance(0.2f);
  engine::Scene* shown = SceneManager::getScene();
  // The lock is set on purpose: a successful switch would release it, so finding it still set
  // afterwards shows that the failure came before any side effect.
  QMDirector::getInstance()->setScreenTouchLocked(true);
  // The cast gives the lambda a scene pointer as its return type; a bare nullptr would make it
  // return nullptr_t.
  manager()->replace(SceneType::GAME, [] { return static_cast<engine::Scene*>(nullptr); });
  EXPECT_FALSE(manager()->isReplacing());
  EXPECT_EQ(SceneManager::getScene(), shown);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  // The title was the first switch, so its predecessor is NONE. A failed request that had already
  // moved the types along would show MAIN here.
  EXPECT_EQ(SceneManager::getPreviousSceneType(), SceneType::NONE);
  EXPECT_TRUE(QMDirector::getInstance()->isScreenTouchLocked());  // nothing switched, nothing released
  // Time passes to show that no half-made switch is waiting for a later frame.
  advance(0.2f);
  EXPECT_EQ(running(), shown);
  // A type without a scene fails the same way, and the next request is accepted at once.
  manager()->replace(SceneType::NONE);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
  show(SceneType::GAME);
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::GAME);
}

TEST_F(SceneShellTest, TheGameManagerReceivesTheGiftItemsEvenWhenTheSwitchIsDropped) {
  GiftRewardItem boost;
  boost.type = GiftType::BOOST;
  boost.amount = 500;
  GiftRewardItem none;
  none.type = static_cast<GiftType>(-1);
  // This accepted switch starts the guard that the two requests below run into.
  show(SceneType::MAIN);
  // Both within the guard: the switches are dropped, the items are handed over all the same.
  manager()->replaceGameScene(boost);
  ASSERT_EQ(GameManager::getInstance()->getGiftItems().size(), 1u);
  EXPECT_EQ(GameManager::getInstance()->getGiftItems()[0].amount, 500);
  // The second call replaces the stored items and does not add to them: the list goes from one
  // boost to empty.
  manager()->replaceGameScene(none);
  EXPECT_TRUE(GameManager::getInstance()->getGiftItems().empty()) << "type -1 is no gift";
  EXPECT_EQ(SceneManager::getSceneType(), SceneType::MAIN);
}

TEST_F(SceneShellTest, BaseSceneTouchLockSwallowsTouches) {
  show(SceneType::MAIN);
  advance(0.2f);
  auto* scene = static_cast<BaseScene*>(SceneManager::getScene());
  auto* button = engine::Node::create();
  button->setContentSize(engine::Size(720, 1280));
  // The button is a child raised to z order 10, so the lock has to take touches ahead of nodes
  // placed well above the scene's default order.
  scene->addChild(button, 10);
  int taps = 0;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // There is no hit test here, so the counter rises for each touch that gets as far as this
  // listener. Returning true claims the touch.
  listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    ++taps;
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
  // Each tap is a complete began and ended pair under its own id, so no touch is left open when
  // the lock changes between taps.
  auto tap = [this](int id) {
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(id, engine::Vec2(300, 300));
    d->dispatchTouchEnded(id, engine::Vec2(300, 300));
  };
  tap(1);
  EXPECT_EQ(taps, 1);
  scene->setSceneTouchLocked(true);
  EXPECT_TRUE(scene->isSceneTouchLocked());
  tap(2);
  EXPECT_EQ(taps, 1);
  scene->setSceneTouchLocked(false);
  tap(3);
  EXPECT_EQ(taps, 2);
}

TEST_F(SceneShellTest, BackKeyHonoursTheManagersLock) {
  show(SceneType::MAIN);
  advance(0.2f);
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  d->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
  d->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
  d->dispatchKey(engine::EventKeyboard::KeyCode::KEY_ENTER, false);  // other keys are ignored
  SceneManager::setBackKeyLocked(true);
  d->dispatchKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
  // Four key events leave two entries. The press logs nothing, the first release is acted on, the
  // enter key is ignored, and the release under the lock still reaches the scene but is refused by
  // the base.
  EXPECT_EQ(log, (std::vector<std::string>{"scene:back", "scene:back locked"}));
}

// The dump shows the manager as it switches: the previous type, the 0.1 s guard and the back-key lock.
TEST_F(SceneShellTest, TheDumpShowsTheManagersGuardPreviousSceneAndBackKeyLock) {
  registerDumpFields();
  std::ostringstream out, err;
  engine::HeadlessDriver driver(nullptr, out, err);
  struct Step {
    const char* name;
    std::function<void()> action;
    const char* scene;
    const char* previous;
    bool replacing;
    bool backKeyLocked;
  };
  // The rows run in order against the same manager, so each expects the state left by those before
  // it. The back-key lock is set while the title is shown and is still set after the switch to the
  // game: a switch does not clear it, unlike the screen touch lock.
  const Step steps[] = {
      {"before any switch", [] {}, "NONE", "NONE", false, false},
      {"to the splash", [this] { manager()->replace(SceneType::SPLASH); }, "SPLASH", "NONE", true, false},
      {"five frames on", [this] { advance(5.0f / 60.0f); }, "SPLASH", "NONE", true, false},
      {"the sixth frame ends the guard", [this] { frame(); }, "SPLASH", "NONE", false, false},
      {"to the title", [this] { manager()->replace(SceneType::MAIN); }, "MAIN", "SPLASH", true, false},
      {"a request in the guard is dropped", [this] { manager()->replace(SceneType::GAME); }, "MAIN", "SPLASH", true,
       false},
      {"the back key locked",
       [this] {
         // The guard has to run out here, or the switch to the game in the next row would be
         // dropped.
         advance(0.1f);
         SceneManager::setBackKeyLocked(true);
       },
       "MAIN", "SPLASH", false, true},
      {"to the game", [this] { manager()->replace(SceneType::GAME); }, "GAME", "MAIN", true, true},
      {"unlocked", [] { SceneManager::setBackKeyLocked(false); }, "GAME", "MAIN", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.action();
    rapidjson::Document dump;
    driver.buildDump(dump);
    EXPECT_STREQ(dump["scene"].GetString(), step.scene);
    EXPECT_STREQ(dump["previousScene"].GetString(), step.previous);
    EXPECT_EQ(dump["sceneReplacing"].GetBool(), step.replacing);
    EXPECT_EQ(dump["backKeyLocked"].GetBool(), step.backKeyLocked);
  }
}

TEST_F(SceneShellTest, RemoveListenersDetachesFromEverySource) {
  // Without a game manager it makes none.
  removeListeners(engine::Node::create());
  EXPECT_TRUE(GameManager::isNullInstance());
  // A stub answers in place of the Java side, so the ads helper can be initialised in a desktop
  // test process.
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 0.0f; });
  quelmar::AdsConfig config;
  config.appId = "a";
  quelmar::AdsHelper::getInstance()->init(config);
  auto* dispatcher = quelmar::AdsHelper::getInstance()->getEventDispatcher();

  // Not a node: the engine listeners are skipped, every other source is still cleared.
  engine::RefPtr<quelmar::AdListener> owner = quelmar::AdListener::create(quelmar::AdType::NONE);
  auto* l = quelmar::AdListener::create(quelmar::AdType::BANNER);
  // The owner is the key for the removal: each listener registered below is tied to this same
  // object, either as its target or as an argument when it is added. Its own ad type plays no
  // part.
  l->setTarget(owner.get());
  dispatcher->addListener(l);
  auto* gift = GiftListener::create();
  gift->setTarget(owner.get());
  GiftManager::getInstance()->addListener(gift);
  PopupManager::getInstance()->addListener(owner.get(), PopupListener::create());
  GameManager::getEventDispatcher()->addListener(GameEventListener::create(owner.get()));
  removeListeners(owner.get());
  EXPECT_TRUE(dispatcher->getListeners().empty());
  EXPECT_TRUE(GiftManager::getInstance()->getListeners().empty());
  EXPECT_TRUE(PopupManager::getInstance()->getListeners().empty());
  EXPECT_TRUE(GameManager::getEventDispatcher()->getListeners().empty());

  // A node: its own engine listeners go too.
  engine::RefPtr<engine::Node> node = engine::Node::create();
  int fired = 0;
  auto* custom = engine::EventListenerCustom::create("PING", [&](engine::EventCustom*) { ++fired; });
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(custom, node.get());
  removeListeners(node.get());
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("PING");
  EXPECT_EQ(fired, 0);
  // Null is accepted as well. There is nothing to check afterwards; the call passes by returning.
  removeListeners(nullptr);
}

// Starts each test with the title running, the ads initialised and an empty log. The two custom
// listeners are added after the scene exists, which gives the order of entries the tests expect.
class LifecycleTest : public SceneShellTest {
protected:
  void SetUp() override {
    SceneShellTest::SetUp();
    show(SceneType::MAIN);
    advance(0.2f);
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->addCustomEventListener(constants::EVENT_ENTER_BACKGROUND,
                              [this](engine::EventCustom*) { log.push_back("background"); });
    d->addCustomEventListener(constants::EVENT_ENTER_FOREGROUND,
                              [this](engine::EventCustom*) { log.push_back("foreground"); });
    quelmar::AdsHelper::setJavaCallerForTesting(
        [](const std::string&, const std::vector<std::string>&) { return 1.0f; });
    quelmar::AdsConfig config;
    config.appId = "a";
    quelmar::AdsHelper::getInstance()->init(config);
    // Drops whatever was recorded during the set-up, so the tests can compare the whole log
    // exactly.
    log.clear();
  }
  bool animating() { return engine::Director::getInstance()->isAnimating(); }
};

TEST_F(LifecycleTest, BackgroundAndForegroundAreEachHandledOnce) {
  AppDelegate::enterForeground();  // running already: nothing
  EXPECT_TRUE(log.empty());
  // Of the four calls in this test, this one and the last take effect. Each adds two entries, one
  // from the scene and one from the fixture's listener, which gives the four expected below.
  AppDelegate::enterBackground();
  EXPECT_FALSE(animating());
  AppDelegate::enterBackground();  // already in the background: nothing
  AppDelegate::enterForeground();
  EXPECT_TRUE(animating());
  // The director's own listener runs first, then the scene, then later listeners.
  EXPECT_EQ(log, (std::vector<std::string>{"scene:background", "background", "scene:foreground", "foreground"}));
}

TEST_F(LifecycleTest, OpenFullScreenAdKeepsTheGameStopped) {
  for (auto type : {quelmar::AdType::INTERSTITIAL, quelmar::AdType::REWARDED_VIDEO}) {
    SCOPED_TRACE(quelmar::getAdTypeName(type));
    // Both ad types run through the same fixture, so the log is emptied for the second pass to be
    // compared on its own.
    log.clear();
    quelmar::native::onAdLoaded(type);
    quelmar::native::onAdOpened(type);  // runs the background handling
    EXPECT_FALSE(animating());
    // This call must leave no entry either. The expected log holds a single foreground pair, and
    // that comes from closing the ad.
    AppDelegate::enterForeground();  // the player came back while the ad is still up
    EXPECT_FALSE(animating());
    quelmar::native::onAdClosed(type);  // runs the foreground handling
    EXPECT_TRUE(animating());
    EXPECT_EQ(log, (std::vector<std::string>{"scene:background", "background", "scene:foreground", "foreground"}));
  }
}

TEST_F(LifecycleTest, OpenBannerDoesNotHoldTheForeground) {
  quelmar::native::onAdLoaded(quelmar::AdType::BANNER);
  quelmar::native::onAdOpened(quelmar::AdType::BANNER);  // a tapped banner: background handling
  EXPECT_FALSE(animating());
  // The banner is never reported as closed, yet the foreground call alone restarts the director.
  // With a full-screen ad open, the same call would leave it stopped.
  AppDelegate::enterForeground();
  EXPECT_TRUE(animating());
}

}  // namespace
