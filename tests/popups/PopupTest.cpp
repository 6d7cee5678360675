// The popup registry (front popup, back key, info text, show), the action events, dismissal, and the result
// popup's buttons with and without a loaded rewarded video.

#include <gtest/gtest.h>

#include "GameFixture.h"
#include "LogCapture.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Scene.h"
#include "library/QMButton.h"
#include "popups/ResultPopup.h"

using engine::Vec2;
using game_test::GameTest;

namespace {

// A popup that records the back keys it acts on.
class RecordingPopup : public BasePopup {
public:
  // Two-step construction: the log and name are set before init() runs, and a failed init()
  // deletes the popup and gives nullptr. The returned popup is autoreleased, so a caller that
  // wants to keep it past the current frame must add it to a parent.
  static RecordingPopup* create(PopupType type, std::vector<std::string>* log, const std::string& name) {
    auto* popup = new RecordingPopup(type);
    popup->log = log;
    popup->name = name;
    if (!popup->init()) {
      delete popup;
      return nullptr;
    }
    popup->autorelease();
    return popup;
  }
  bool onBackKeyReleased() override {
    // The base class decides whether this popup may act on the key. A refusal is passed on without
    // a log entry, so the log holds only the keys that were really acted on.
    if (!BasePopup::onBackKeyReleased()) return false;
    log->push_back(name + ":back");
    return true;
  }

private:
  explicit RecordingPopup(PopupType type) : BasePopup(type) {}
  // Borrowed, not owned: the vector must outlive every back key the popup can still receive.
  std::vector<std::string>* log = nullptr;
  std::string name;
};

class PopupTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    scene = engine::Scene::create();
    director()->runWithScene(scene);
    // One frame lets the director take up the scene before a test adds popups to it.
    frame();
  }
  // Queues the press and the release together and handles both in one frame. The popups answer the
  // release, so one call gives at most one entry per acting popup.
  void backKey() {
    director()->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    director()->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    frame();
  }
  // The scene holds the popup from here on, so the returned pointer is good only until the popup
  // is removed or dismissed.
  RecordingPopup* add(PopupType type, const std::string& name) {
    auto* popup = RecordingPopup::create(type, &log, name);
    scene->addChild(popup, 1000);
    return popup;
  }
  // The delayed calls and hand-overs that go through the running scene need one the scene manager knows.
  void useManagedScene() {
    SceneManager::getInstance()->replace(SceneType::MAIN, [] { return engine::Scene::create(); });
    advance(0.2f);
    // Repoints the fixture's scene, so that add() puts later popups into the managed scene and not
    // into the one SetUp() started.
    scene = SceneManager::getScene();
    ASSERT_NE(scene, nullptr);
  }
  // Looks at direct children only and keeps their order, so the expected lists depend on the order
  // of the buttons as well as on their tags. Children that are not buttons are passed over.
  std::vector<std::string> buttonTags(BasePopup* popup) {
    std::vector<std::string> tags;
    for (auto* child : popup->getChildren()) {
      if (dynamic_cast<QMButton*>(child)) tags.push_back(std::to_string(child->getTag()));
    }
    return tags;
  }
  engine::Scene* scene = nullptr;
  std::vector<std::string> log;
};

}  // namespace

TEST_F(PopupTest, OnlyTheFrontPopupActsOnTheBackKey) {
  auto* older = add(PopupType::PAUSE, "older");
  auto* newer = add(PopupType::SETTING, "newer");
  // Both popups have the same z-order, so the one added last is the front one.
  EXPECT_EQ(PopupManager::getFrontPopup(), newer);
  backKey();
  EXPECT_EQ(log, (std::vector<std::string>{"newer:back"}));
  // The hidden popup stays in the scene; being invisible is enough for the front place, and with
  // it the back key, to fall to the older one.
  newer->setVisible(false);
  EXPECT_EQ(PopupManager::getFrontPopup(), older);
  backKey();
  EXPECT_EQ(log, (std::vector<std::string>{"newer:back", "older:back"}));
  SceneManager::setBackKeyLocked(true);
  backKey();
  EXPECT_EQ(log.size(), 2u) << "a locked back key reaches no popup";
  // The lock is set on SceneManager and not on a popup, so removing the popups would not release
  // it.
  SceneManager::setBackKeyLocked(false);
}

TEST_F(PopupTest, RegistryFollowsTheSceneAndDescribesItself) {
  EXPECT_EQ(PopupManager::getPopupInfo(), "PopupInfo\n[\n]");
  auto* pause = add(PopupType::PAUSE, "p");
  auto* result = ResultPopup::create(GameResult::CLEAR);
  scene->addChild(result, 1000);
  result->setVisible(false);
  // A hidden popup still counts and can still be found by its type, although it can not be the
  // front popup.
  EXPECT_EQ(PopupManager::getPopupCount(), 2);
  EXPECT_EQ(PopupManager::getPopupCount(PopupType::PAUSE), 1);
  EXPECT_EQ(PopupManager::getPopup(PopupType::GAME_RESULT), result);
  // The newest popup is listed first: the result popup was added after the pause popup but stands
  // above it. Visibility is printed as 0 or 1.
  EXPECT_EQ(PopupManager::getPopupInfo(), "PopupInfo\n[\n\tGAME_RESULT isVisible: 0\n\tPAUSE isVisible: 1\n]");
  // Leaving the parent is all it takes to leave the registry; there is no separate call to
  // unregister.
  pause->removeFromParent();
  EXPECT_FALSE(PopupManager::exists(PopupType::PAUSE));
  EXPECT_EQ(PopupManager::getPopupCount(), 1);
}

TEST_F(PopupTest, ShowPlacesThePopupAt1000AndBuildsOnlyTheTypesThatNeedNothingMore) {
  std::vector<std::string> events;
  // show() adds the popup to the scene manager's current scene, so the scene started by SetUp() is
  // not enough here.
  SceneManager::getInstance()->replace(SceneType::MAIN, [] { return engine::Scene::create(); });
  advance(0.2f);
  ASSERT_NE(SceneManager::getScene(), nullptr);
  BasePopup* shown = PopupManager::show(
      [&](engine::Node*, PopupEventType e) { events.push_back(std::to_string(static_cast<int>(e))); },
      PopupType::SETTING, -1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->getType(), PopupType::SETTING);
  EXPECT_EQ(shown->getParent(), SceneManager::getScene());
  EXPECT_EQ(shown->getLocalZOrder(), 1000);
  advance(1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"0", "2", "4"}));  // enter, enter action, its end
  // The popup outlives this body until the tear-down; its exit must not reach `events` then.
  shown->setOnPopupEventListener(nullptr);

  // The types built from their type alone; the others are built by their owners with what they show.
  struct Case {
    PopupType type;
    bool built;
  };
  const Case cases[] = {
      {PopupType::EXIT_APP, true}, {PopupType::CREDIT, true},       {PopupType::UPDATE_COMING_SOON, true},
      {PopupType::SETTING, true},  {PopupType::NONE, false},        {PopupType::LOADING_BAR, false},
      {PopupType::REVIEW, false},  {PopupType::GIFT, false},        {PopupType::SHOP, false},
      {PopupType::PAUSE, false},   {PopupType::STAGE_CLEAR, false}, {PopupType::GAME_RESULT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(popupTypeName(c.type));
    BasePopup* popup = PopupManager::createPopup(c.type);
    // Checks both directions: a type marked true must give a popup, and a type marked false must
    // give nullptr.
    ASSERT_EQ(popup != nullptr, c.built);
    if (popup) {
      EXPECT_EQ(popup->getType(), c.type);
    }
  }
  EXPECT_EQ(PopupManager::show(PopupType::PAUSE, -1), nullptr);
}

TEST_F(PopupTest, ZeroLengthActionsFinishBeforeTheyReturn) {
  auto* popup = add(PopupType::PAUSE, "p");
  std::vector<std::string> order;
  popup->setOnPopupEventListener(
      [&](engine::Node*, PopupEventType e) { order.push_back("event" + std::to_string(static_cast<int>(e))); });
  // No frame runs between this call and the check, so a length of 0 has to finish inside the call.
  // The listener was set after the popup entered the scene, which is why event 0 is missing, and
  // the callback comes after event 4, the end of the action.
  popup->runEnterAction(0, [&] { order.push_back("callback"); });
  EXPECT_EQ(order, (std::vector<std::string>{"event2", "event4", "callback"}));
  EXPECT_FALSE(popup->isRunningEnterAction());
  // The listener refers to the local `order`, while the popup stays in the scene after this body
  // has ended.
  popup->setOnPopupEventListener(nullptr);
}

TEST_F(PopupTest, DismissCallsTheCallbackFirstThenLeaves) {
  // The second pass starts from an empty registry, because the first popup has dismissed itself by
  // then.
  for (bool ignoreAction : {true, false}) {
    auto* popup = add(PopupType::PAUSE, "p");
    popup->setIgnoreDismissAction(ignoreAction);
    std::vector<std::string> order;
    // Records only the start of the exit action and the exit itself; other events, such as the end
    // of the action, are left out of the expected lists.
    popup->setOnPopupEventListener([&](engine::Node*, PopupEventType e) {
      if (e == PopupEventType::EXIT_ACTION) order.push_back("exit action");
      if (e == PopupEventType::EXIT) order.push_back("exit");
    });
    popup->setOnDismissListener([&](engine::Node*) { order.push_back("dismiss"); });
    // The order is checked without advancing time, so the whole dismissal, with or without its
    // action, must be over when this call returns.
    popup->dismissWithAction([&] { order.push_back("callback"); });
    const std::vector<std::string> expected =
        ignoreAction ? std::vector<std::string>{"callback", "dismiss", "exit"}
                     : std::vector<std::string>{"exit action", "callback", "dismiss", "exit"};
    EXPECT_EQ(order, expected) << "ignoreDismissAction " << ignoreAction;
    EXPECT_EQ(PopupManager::getPopupCount(), 0);
  }
}

TEST_F(PopupTest, ATouchOnAVisiblePopupNeverReachesTheScene) {
  int sceneTouches = 0;
  auto* below = engine::EventListenerTouchOneByOne::create();
  // The count is at least 1 after the increment, so the listener claims every touch that gets this
  // far.
  below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++sceneTouches > 0; };
  director()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 10);
  auto* popup = add(PopupType::PAUSE, "p");
  director()->queueTouch(engine::Director::TouchPhase::Began, 0, Vec2(10, 10));
  director()->queueTouch(engine::Director::TouchPhase::Ended, 0, Vec2(10, 10));
  frame();
  EXPECT_EQ(sceneTouches, 0);
  // The same touch now gets through. This shows that the popup held back the first one, and that
  // the zero above did not come from a listener that never works.
  popup->setVisible(false);
  director()->queueTouch(engine::Director::TouchPhase::Began, 0, Vec2(10, 10));
  director()->queueTouch(engine::Director::TouchPhase::Ended, 0, Vec2(10, 10));
  frame();
  EXPECT_EQ(sceneTouches, 1);
}

TEST_F(PopupTest, ResultButtonsDependOnTheResultAndTheRewardedVideo) {
  struct Case {
    GameResult result;
    bool videoLoaded;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {GameResult::CLEAR, false, {"1", "2"}},
      {GameResult::CLEAR, true, {"1", "2"}},
      {GameResult::FAIL, false, {"1", "3"}},
      {GameResult::FAIL, true, {"1", "3", "4"}},
  };
  // Stands in for the calls to Java and answers each with 1. It is set before init() so that
  // initialising the ads already goes through it.
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 1.0f; });
  quelmar::AdsHelper::getInstance()->init(quelmar::AdsConfig{});
  for (const auto& c : cases) {
    // The loaded state must be set before create(), since the buttons are read straight after it,
    // with no scene and no frame in between. Only a failed stage looks at the video: tag 4 appears
    // in that one row.
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(c.videoLoaded);
    auto* popup = ResultPopup::create(c.result);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(buttonTags(popup), c.tags) << "result " << static_cast<int>(c.result) << " video " << c.videoLoaded;
  }
}

TEST_F(PopupTest, TheNextButtonRisesLockedThenPulses) {
  auto* popup = ResultPopup::create(GameResult::CLEAR);
  int nexts = 0;
  popup->setOnNextStageListener([&] { ++nexts; });
  scene->addChild(popup, 1000);
  auto* next = dynamic_cast<QMButton*>(popup->getChildByTag(ResultPopup::TAG_NEXT));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->isTouchEnabled());
  // Starts below the bottom edge. The checks then bracket the rise: still locked at 0.1 s, in
  // place and unlocked at 0.22 s, and larger than its normal size at 0.52 s, when the pulse is
  // running.
  EXPECT_LT(next->getPositionY(), 0);
  advance(0.1f);
  EXPECT_FALSE(next->isTouchEnabled());
  advance(0.12f);
  EXPECT_TRUE(next->isTouchEnabled());
  EXPECT_FLOAT_EQ(next->getPositionY(), 205);
  EXPECT_FLOAT_EQ(next->getScale(), 1.0f);
  advance(0.3f);
  EXPECT_GT(next->getScale(), 1.0f) << "the pulse starts 0.1 s after the rise";
  // The anchor point in world coordinates. Scaling does not move it, so the tap lands on the
  // button at any moment of the pulse.
  const Vec2 at = next->convertToWorldSpaceAR(Vec2());
  director()->queueTouch(engine::Director::TouchPhase::Began, 0, at);
  director()->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
  frame();
  EXPECT_EQ(nexts, 1);
}

TEST_F(PopupTest, TheSkipLocksTheScreenUntilTheVideoEndsOrFails) {
  enum class Ad { REWARD, CLOSE, FAIL };
  struct Case {
    const char* name;
    bool loadedAtClick;
    std::vector<Ad> events;
    int skips;
    bool lockedAfterEvents;  // released 0.2 s after a close, at once after a failure
  };
  const Case cases[] = {
      {"rewarded", true, {Ad::REWARD, Ad::CLOSE}, 1, true},
      {"closed without reward", true, {Ad::CLOSE}, 0, true},
      {"failed to open", true, {Ad::FAIL}, 0, false},
      {"no video at the click", false, {}, 0, false},
  };
  useManagedScene();
  int shows = 0;
  // Counts the requests to show a video by method name and answers all other calls in the same
  // way. It refers to the local `shows`, so it is replaced at the end of the test.
  quelmar::AdsHelper::setJavaCallerForTesting([&shows](const std::string& method, const std::vector<std::string>&) {
    if (method == "showRewardedVideo") ++shows;
    return 1.0f;
  });
  quelmar::AdsHelper::getInstance()->init(quelmar::AdsConfig{});
  auto* ads = quelmar::AdsHelper::getInstance()->getEventDispatcher();
  auto* lock = QMDirector::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shows = 0;
    // Loaded in every case, because the skip button exists only if a video was ready when the
    // popup was created. The state at the click is set separately further down, which lets the
    // last case lose its video in between.
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(true);
    auto* popup = ResultPopup::create(GameResult::FAIL);
    ASSERT_NE(popup, nullptr);
    int skips = 0;
    bool lockedInSkip = false;
    popup->setOnSkipListener([&] {
      ++skips;
      lockedInSkip = lock->isScreenTouchLocked();
    });
    scene->addChild(popup, 1000);
    advance(0.25f);
    quelmar::AdsHelper::getInstance()->getRewardedVideo()->setLoaded(c.loadedAtClick);
    auto* skip = popup->getChildByTag(ResultPopup::TAG_SKIP);
    ASSERT_NE(skip, nullptr);
    // Read only after the wait above, so that the tap goes to where the button is by then.
    const Vec2 at = skip->convertToWorldSpaceAR(Vec2());
    director()->queueTouch(engine::Director::TouchPhase::Began, 0, at);
    director()->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
    frame();
    // With a video the button is gone after the tap. Without one it stays, nothing is locked and
    // no video is requested.
    EXPECT_EQ(popup->getChildByTag(ResultPopup::TAG_SKIP) == nullptr, c.loadedAtClick) << "the skip is used once";
    EXPECT_EQ(lock->isScreenTouchLocked(), c.loadedAtClick);
    EXPECT_EQ(shows, c.loadedAtClick ? 1 : 0);
    for (Ad event : c.events) {
      if (event == Ad::REWARD) ads->dispatchRewardedEvent("coin", 1);
      if (event == Ad::CLOSE) ads->dispatchClosedEvent(quelmar::AdType::REWARDED_VIDEO);
      if (event == Ad::FAIL) ads->dispatchFailedToLoadEvent(quelmar::AdType::REWARDED_VIDEO, 3);
    }
    frame();
    EXPECT_EQ(skips, c.skips);
    if (c.skips > 0) {
      EXPECT_TRUE(lockedInSkip) << "the stage is skipped before the screen is released";
    }
    // After a close the lock must outlast this frame and the next 0.1 s, and be gone after 0.25 s
    // in all, which brackets the 0.2 s delay. After a failure it is already off at the first of
    // these checks.
    EXPECT_EQ(lock->isScreenTouchLocked(), c.lockedAfterEvents);
    advance(0.1f);
    EXPECT_EQ(lock->isScreenTouchLocked(), c.lockedAfterEvents);
    advance(0.15f);
    EXPECT_FALSE(lock->isScreenTouchLocked());
    popup->removeFromParent();
  }
  quelmar::AdsHelper::setJavaCallerForTesting([](const std::string&, const std::vector<std::string>&) { return 1.0f; });
}

TEST_F(PopupTest, CrossHandsOverAndBackThenDropsItsListener) {
  struct Case {
    bool withBack;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {true, {"from:3", "from:5", "to:0", "to:2", "to:4", "to:3", "to:5", "from:2", "from:4"}},
      {false, {"from:3", "from:5", "to:0", "to:2", "to:4", "to:3", "to:5"}},
  };
  useManagedScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.withBack ? "with back" : "without back");
    auto* from = add(PopupType::PAUSE, "from");
    auto* to = RecordingPopup::create(PopupType::SETTING, &log, "to");
    BasePopup* back = c.withBack ? from : nullptr;
    // Taken anew for each case, so a listener left behind by cross() shows up as a difference from
    // this number.
    const size_t listenersBefore = PopupManager::getInstance()->getListeners().size();
    std::vector<std::string> events;
    // `from` leaves first (3, 5), then `to` enters (0, 2, 4), all before cross() returns. The rest
    // of the expected list comes from dismissing `to` below.
    PopupManager::cross(
        [&](engine::Node* node, PopupEventType e) {
          events.push_back(std::string(node == from ? "from:" : "to:") + std::to_string(static_cast<int>(e)));
        },
        from, to, back);
    EXPECT_EQ(to->getParent(), scene);
    EXPECT_EQ(to->getLocalZOrder(), 1000);
    // A time scale of 0.7 is set for each action of the hand-over and returns to 1 once that
    // action has ended. These two have already run; the next two are still waiting.
    EXPECT_FLOAT_EQ(from->getExitTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(to->getEnterTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(to->getExitTimeScale(), 0.7f) << "until its own exit has finished";
    EXPECT_FLOAT_EQ(from->getEnterTimeScale(), 0.7f) << "the way back has not run yet";
    EXPECT_EQ(PopupManager::getInstance()->getListeners().size(), listenersBefore + 1);
    to->dismissWithAction(nullptr);
    EXPECT_EQ(events, c.events);
    EXPECT_FLOAT_EQ(to->getExitTimeScale(), 1.0f);
    // Without a way back `from` never enters again, so its enter scale keeps the 0.7.
    EXPECT_FLOAT_EQ(from->getEnterTimeScale(), c.withBack ? 1.0f : 0.7f);
    EXPECT_EQ(PopupManager::getInstance()->getListeners().size(), listenersBefore);
    // cross() leaves `from` in the scene, so it is removed here to start the next case without it.
    from->removeFromParent();
  }
}

TEST_F(PopupTest, APopupThatCannotBeBuiltIsReportedInTheLog) {
  // Hides the fixture's `log` of back keys within this test, and must exist before show() is
  // called to catch its message.
  testing_support::LogCapture log;
  EXPECT_EQ(PopupManager::show(PopupType::PAUSE, -1), nullptr);
  EXPECT_EQ(log.count("PopupManager::show cannot build PAUSE"), 1);
}
