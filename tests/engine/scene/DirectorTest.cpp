/*
 * Runs the Director frame by frame, at 60 frames a second, and checks in which frame and in what
 * order things happen. Scene changes, touches, keys and main-thread tasks are only queued by the
 * tests, and frames(n) then lets the loop carry them out. Recording scenes write their life-cycle
 * calls into one shared log, which a test empties after its set-up and then compares as a single
 * string. Other tests cover the stopped loop, the length of delays, the mapping from frame to
 * design size and the view. One test without the fixture checks that destroying the Director
 * releases what it held.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/EngineFixture.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Transition.h"

using namespace engine;
using enginetest::CallLog;
using enginetest::EngineFixture;

namespace {

class RecordingScene : public Scene {
public:
  // The scene comes back autoreleased, so a test that hands it over only some frames later has to
  // hold it in a RefPtr.
  static RecordingScene* create(const std::string& name, CallLog* log) {
    auto* s = new RecordingScene();
    s->init();
    s->setName(name);
    s->_log = log;
    s->autorelease();
    return s;
  }
  // The entry is added after the base class has done its work, so whatever the base call sets off
  // is logged earlier. Only cleanup() logs first.
  void onEnter() override {
    Scene::onEnter();
    _log->add(getName() + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    _log->add(getName() + ".didFinish");
  }
  void onExitTransitionDidStart() override {
    Scene::onExitTransitionDidStart();
    _log->add(getName() + ".exitStart");
  }
  void onExit() override {
    Scene::onExit();
    _log->add(getName() + ".exit");
  }
  void cleanup() override {
    _log->add(getName() + ".cleanup");
    Scene::cleanup();
  }

private:
  // Borrowed, and set by create() alone. The overrides use it unchecked, so these scenes must not
  // be built any other way, and the log has to outlive them.
  CallLog* _log = nullptr;
};

// Googletest calls TearDown before it destroys the fixture's members, so a log kept here is still
// there for the last exit calls. A log local to the test body would be gone by then.
class DirectorTest : public EngineFixture {
protected:
  // Outlives the scenes: the fixture's tear-down still calls into them.
  CallLog log;
};

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheNextDrawingStep) {
  RecordingScene* a = RecordingScene::create("A", &log);
  // The first scene needs no frame: it is entered within this call, so the log is already filled
  // at the next check.
  director->runWithScene(a);
  EXPECT_EQ(director->getRunningScene(), a);
  EXPECT_EQ(log.joined(), "A.enter A.didFinish");
  log.entries.clear();

  RecordingScene* b = RecordingScene::create("B", &log);
  director->replaceScene(b);
  EXPECT_EQ(director->getRunningScene(), a);
  EXPECT_TRUE(log.entries.empty());
  frames(1);
  EXPECT_EQ(director->getRunningScene(), b);
  // Without a transition the scenes don't overlap: A is left and cleaned up before B is entered.
  EXPECT_EQ(log.joined(), "A.exitStart A.exit A.cleanup B.enter B.didFinish");
}

TEST_F(DirectorTest, PrepareFirstFrameRasterisesTheNextScenesVisibleTextAndStartsNothing) {
  RecordingScene* a = RecordingScene::create("A", &log);
  director->runWithScene(a);
  RecordingScene* b = RecordingScene::create("B", &log);
  Node* panel = Node::create();
  // The label sits one level below the scene, so it is found only if the walk goes into child
  // nodes.
  Label* shown = Label::createWithTTF("Tap to start", "fonts/default.ttf", 30);
  panel->addChild(shown);
  b->addChild(panel);
  Node* hiddenPanel = Node::create();
  hiddenPanel->setVisible(false);
  // The label itself is visible and only its parent is hidden, so the walk has to skip whole
  // hidden branches.
  Label* hidden = Label::createWithTTF("Not drawn", "fonts/default.ttf", 30);
  hiddenPanel->addChild(hidden);
  b->addChild(hiddenPanel);
  director->replaceScene(b);
  log.entries.clear();

  director->prepareFirstFrame();
  EXPECT_TRUE(shown->isTextureCurrent());
  EXPECT_FALSE(hidden->isTextureCurrent());
  // Nothing ran: the scene still takes over at the next frame's drawing step.
  EXPECT_EQ(director->getRunningScene(), a);
  EXPECT_TRUE(log.entries.empty());
  frames(1);
  EXPECT_EQ(director->getRunningScene(), b);
  EXPECT_EQ(log.joined(), "A.exitStart A.exit A.cleanup B.enter B.didFinish");
}

TEST_F(DirectorTest, ReplaceFromAnUpdateSwapsInTheSameFrame) {
  Scene* a = RecordingScene::create("A", &log);
  director->runWithScene(a);
  // Nothing else holds B until the callback passes it on in the sixth frame, so the test keeps its
  // own reference.
  RefPtr<Scene> b(RecordingScene::create("B", &log));
  // At 60 frames a second 0.1 s is six frames. The callback runs before the drawing step of the
  // sixth, which is why the swap shows in that same frame.
  a->scheduleOnce([&](float) { director->replaceScene(b); }, 0.1f, "go");
  frames(5);
  EXPECT_EQ(director->getRunningScene(), a);
  frames(1);
  EXPECT_EQ(director->getRunningScene(), b.get());
}

TEST_F(DirectorTest, SlideInTransitionLocksTouchesAndFinishesOnTime) {
  RecordingScene* a = RecordingScene::create("A", &log);
  director->runWithScene(a);
  RecordingScene* b = RecordingScene::create("B", &log);
  int touches = 0;
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++touches;
    return false;
  };
  director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
  log.entries.clear();

  // The slide takes 0.4 × 60 = 24 frames, counted after the frame that swaps the transition in: 12
  // + 11 leave it one short, and the next one ends it.
  director->replaceScene(TransitionSlideInR::create(0.4f, b));
  frames(1);
  auto* transition = dynamic_cast<TransitionScene*>(director->getRunningScene());
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->getInScene(), b);
  // During a slide both scenes are alive. A has only been told that its exit began; its exit and
  // cleanup wait for the end.
  EXPECT_EQ(log.joined(), "A.exitStart B.enter");
  EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
  // B starts one window width to the right, and after 12 of 24 frames it is at 720 / 2 = 360.
  EXPECT_EQ(b->getPositionX(), 720.0f);

  // This touch is dropped, not kept for later: the count is still 0 at the middle of the slide,
  // and at the end only the second touch has been counted.
  director->queueTouch(Director::TouchPhase::Began, 0, Vec2(10, 10));
  frames(12);
  EXPECT_NEAR(b->getPositionX(), 360.0f, 1e-2f);
  EXPECT_EQ(a->getPositionX(), 0.0f);
  EXPECT_EQ(touches, 0);

  frames(11);
  EXPECT_EQ(director->getRunningScene(), transition);
  EXPECT_EQ(log.joined(), "A.exitStart B.enter");
  frames(1);
  EXPECT_EQ(director->getRunningScene(), b);
  EXPECT_EQ(b->getPosition(), Vec2(0, 0));
  EXPECT_EQ(log.joined(), "A.exitStart B.enter A.exit A.cleanup B.didFinish");
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());

  director->queueTouch(Director::TouchPhase::Began, 1, Vec2(10, 10));
  frames(1);
  EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, TransitionReplacedBeforeItEndsReleasesBothScenes) {
  director->runWithScene(RecordingScene::create("A", &log));
  director->replaceScene(TransitionSlideInR::create(1.0f, RecordingScene::create("B", &log)));
  // Ten of about sixty frames have passed, so the slide is cut off far from its end.
  frames(10);
  log.entries.clear();
  director->replaceScene(RecordingScene::create("C", &log));
  frames(1);
  // A was told of its exit when the slide began, so only the rest follows. B never became the
  // finished scene, so it has no didFinish but still gets the full exit sequence.
  EXPECT_EQ(log.joined(), "A.exit A.cleanup B.exitStart B.exit B.cleanup C.enter C.didFinish");
  // The slide had switched touches off, and leaving it early has to switch them on again, or scene
  // C would get no input.
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, TransitionOverAPlayingTransitionEndsOnTheNewestScene) {
  director->runWithScene(RecordingScene::create("A", &log));
  director->replaceScene(TransitionSlideInR::create(0.5f, RecordingScene::create("B", &log)));
  frames(10);
  RecordingScene* c = RecordingScene::create("C", &log);
  director->replaceScene(TransitionSlideInR::create(0.5f, c));
  frames(1);
  // The opening calls of both slides are dropped here, which is why A.exitStart and C.enter are
  // missing from the expected text.
  log.entries.clear();
  // The first slide would have ended here; the second one keeps the window until its own end.
  frames(40);
  EXPECT_EQ(director->getRunningScene(), c);
  // The first transition is itself the outgoing scene of the second, so A and B are released
  // together, when the second slide ends.
  EXPECT_EQ(log.joined(), "A.exit A.cleanup B.exitStart B.exit B.cleanup C.didFinish");
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, SceneAskedForInTheFrameATransitionEndsWins) {
  director->runWithScene(RecordingScene::create("A", &log));
  director->replaceScene(TransitionSlideInR::create(0.5f, RecordingScene::create("B", &log)));
  RefPtr<Scene> c(RecordingScene::create("C", &log));
  // One frame swaps the slide in and 29 advance it, so the next frame holds its last step.
  frames(30);
  log.entries.clear();
  // Scheduled callbacks run before actions: C is asked for just before the slide's last step.
  director->getScheduler()->schedule([&](float) { director->replaceScene(c); }, this, 0.0f, 0, 0.0f, false, "ask");
  frames(1);
  EXPECT_EQ(director->getRunningScene(), c.get());
  // B never gets didFinish: the finished slide would have handed over to B, but the scene asked
  // for in that frame goes first.
  EXPECT_EQ(log.joined(), "A.exit A.cleanup B.exitStart B.exit B.cleanup C.enter C.didFinish");
  EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, StoppedAnimationProcessesNothing) {
  Scene* scene = startScene();
  int ticks = 0;
  scene->schedule([&](float) { ++ticks; }, "tick");
  frames(2);
  director->stopAnimation();
  bool ran = false;
  // The task is posted while the loop is stopped. It has to wait in the queue and not get lost,
  // and it runs in the first frame after the restart.
  director->getScheduler()->runOnMainThread([&] { ran = true; });
  frames(5);
  EXPECT_FALSE(director->isAnimating());
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(ran);
  EXPECT_EQ(director->getTotalFrames(), 2u);
  director->startAnimation();
  frames(1);
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(ran);
  EXPECT_EQ(director->getTotalFrames(), 3u);
  // The five stopped frames add nothing to the clock: 2 + 1 frames make 3 / 60 s.
  EXPECT_NEAR(director->getTotalTime(), 3.0 / 60.0, 1e-6);
}

// Counts its draws.
class DrawCounter : public Node {
public:
  static DrawCounter* create() {
    auto* node = new DrawCounter();
    node->init();
    node->autorelease();
    return node;
  }
  void draw(Renderer*, const AffineTransform&, uint32_t) override { ++draws; }
  int draws = 0;
};

// A screen over the stopped loop that records what reaches it; it takes itself away on a touch that ends.
class RecordingScreen : public Director::StoppedLoopScreen {
public:
  void onTouch(Director::TouchPhase phase, int id, const Vec2& point) override {
    // A touch that begins with id 0 at x = 10 is written as "touch0/0@10". The y coordinate is
    // left out.
    log.add("touch" + std::to_string(int(phase)) + "/" + std::to_string(id) + "@" + std::to_string(int(point.x)));
    // The screen is removed from within its own callback, so the Director must not use it again
    // after onTouch returns.
    if (phase == Director::TouchPhase::Ended) Director::getInstance()->setStoppedLoopScreen(nullptr);
  }
  void onKey(EventKeyboard::KeyCode, bool pressed) override { log.add(pressed ? "key down" : "key up"); }
  void step(float dt) override { time += dt; }
  Node* getContent() override { return content.get(); }
  RefPtr<DrawCounter> content{DrawCounter::create()};
  CallLog log;
  float time = 0;
};

TEST_F(DirectorTest, AScreenOverTheStoppedLoopRunsAloneAndTakesTheInput) {
  Scene* scene = startScene();
  DrawCounter* sceneContent = DrawCounter::create();
  scene->addChild(sceneContent);
  int ticks = 0, sceneTouches = 0;
  scene->schedule([&](float) { ++ticks; }, "tick");
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, Event*) {
    ++sceneTouches;
    return true;
  };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
  RecordingScreen screen;

  // A running loop ignores the screen.
  director->setStoppedLoopScreen(&screen);
  frames(1);
  EXPECT_EQ(screen.content->draws, 0);
  EXPECT_EQ(sceneContent->draws, 1);
  EXPECT_EQ(ticks, 1);

  director->stopAnimation();
  bool ran = false;
  director->getScheduler()->runOnMainThread([&] { ran = true; });
  director->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
  director->queueTouch(Director::TouchPhase::Began, 0, Vec2(10, 20));
  frames(30);
  // Key and touch reach the screen in the order in which they were queued.
  EXPECT_EQ(screen.log.joined(), "key down touch0/0@10");
  EXPECT_NEAR(screen.time, 30 * enginetest::kFrame, 1e-5);
  EXPECT_EQ(screen.content->draws, 30);
  // The scene beneath is frozen: its one draw, its one tick and the frame total all date from
  // before the stop, and the queued task still waits.
  EXPECT_EQ(sceneContent->draws, 1);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(ran);
  EXPECT_EQ(director->getTotalFrames(), 1u);
  EXPECT_EQ(sceneTouches, 0);

  // The touch that takes the screen away ends its batch: what follows it was aimed at the screen too.
  director->queueTouch(Director::TouchPhase::Ended, 0, Vec2(10, 20));
  director->queueTouch(Director::TouchPhase::Began, 1, Vec2(30, 20));
  frames(1);
  EXPECT_EQ(director->getStoppedLoopScreen(), nullptr);
  EXPECT_EQ(screen.log.joined(), "key down touch0/0@10 touch2/0@10");
  // The count stays at 30 because the screen is already gone when this frame would draw it.
  EXPECT_EQ(screen.content->draws, 30);
  // The second touch is thrown away, not left in the queue, where the scene would receive it after
  // the restart. The sceneTouches check further down confirms that.
  EXPECT_EQ(director->getQueuedInputCount(), 0u);

  // Without a screen a stopped loop does nothing again; started, the game goes on where it stopped.
  frames(3);
  EXPECT_EQ(sceneContent->draws, 1);
  director->startAnimation();
  frames(1);
  EXPECT_EQ(ticks, 2);
  EXPECT_TRUE(ran);
  EXPECT_EQ(sceneTouches, 0);
  EXPECT_EQ(director->getTotalFrames(), 2u);
}

TEST_F(DirectorTest, MainThreadTasksRunBeforeTheScheduler) {
  Scene* scene = startScene();
  std::vector<std::string> order;
  scene->schedule([&](float) { order.push_back("tick"); }, "tick");
  // Joining the thread first makes sure the task is queued before the frame runs. The task itself
  // runs on the main thread, so the vector needs no lock.
  std::thread([&] { director->getScheduler()->runOnMainThread([&] { order.push_back("task"); }); }).join();
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"task", "tick"}));
}

// A delay of T seconds ends on the frame that completes T seconds after the frame it was started in, whichever
// part of that frame started it: a queued main-thread task, a scheduled callback, an action's callback or input.
TEST_F(DirectorTest, DelaysEndTheirTimeAfterTheFrameThatStartedThem) {
  enum class From { QUEUED_TASK, SCHEDULED_CALLBACK, ACTION_CALLBACK, TOUCH };
  enum class Kind { DELAY_ACTION, ONE_SHOT_TIMER };
  struct Case {
    const char* name;
    From from;
    Kind kind;
    float seconds;
  };
  const Case cases[] = {
      {"action from a queued task", From::QUEUED_TASK, Kind::DELAY_ACTION, 0.2f},
      {"action from a scheduled callback", From::SCHEDULED_CALLBACK, Kind::DELAY_ACTION, 1.0f},
      {"action from an action's callback", From::ACTION_CALLBACK, Kind::DELAY_ACTION, 0.3f},
      {"action from a touch", From::TOUCH, Kind::DELAY_ACTION, 0.15f},
      {"timer from a queued task", From::QUEUED_TASK, Kind::ONE_SHOT_TIMER, 0.2f},
      {"timer from a scheduled callback", From::SCHEDULED_CALLBACK, Kind::ONE_SHOT_TIMER, 0.5f},
      {"timer from a touch", From::TOUCH, Kind::ONE_SHOT_TIMER, 0.15f},
  };
  Scene* scene = startScene();
  // One frame up front makes the frame total at least 1, so that 0 in startFrame or endFrame can
  // stand for "not yet".
  frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = Node::create();
    scene->addChild(node);
    unsigned startFrame = 0;
    unsigned endFrame = 0;
    // Captures the loop's locals by reference and runs during a later frame. That works because
    // the frames run within the same iteration.
    auto start = [&] {
      startFrame = director->getTotalFrames();
      if (c.kind == Kind::DELAY_ACTION) {
        node->runAction(Sequence::create(
            {DelayTime::create(c.seconds), CallFunc::create([&] { endFrame = director->getTotalFrames(); })}));
      } else {
        node->scheduleOnce([&](float) { endFrame = director->getTotalFrames(); }, c.seconds, "delay");
      }
    };
    auto* touch = EventListenerTouchOneByOne::create();
    switch (c.from) {
      case From::QUEUED_TASK: director->getScheduler()->runOnMainThread(start); break;
      case From::SCHEDULED_CALLBACK: node->scheduleOnce([&](float) { start(); }, 0, "start"); break;
      case From::ACTION_CALLBACK: node->runAction(CallFunc::create(start)); break;
      case From::TOUCH:
        touch->onTouchBegan = [&](Touch*, Event*) {
          start();
          return true;
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, node);
        director->queueTouch(Director::TouchPhase::Began, 0, Vec2(10, 10));
        break;
    }
    // Adding a half before the cast rounds to the nearest frame: 0.15 × 60 may come out just under
    // 9 as a float, and cutting it off would give 8.
    const int expected = static_cast<int>(c.seconds * 60.0f + 0.5f);
    // A few spare frames let a late delay still end, so that it shows up as a wrong count; the
    // limit keeps a delay that never ends from looping forever.
    for (int i = 0; i < expected + 5 && endFrame == 0; ++i) frames(1);
    ASSERT_NE(startFrame, 0u) << "the delay started";
    EXPECT_EQ(static_cast<int>(endFrame - startFrame), expected);
    // The listener claimed the touch by returning true, so it is ended before the next touch case
    // uses id 0 again.
    if (c.from == From::TOUCH) director->queueTouch(Director::TouchPhase::Ended, 0, Vec2(10, 10));
    node->removeFromParent();
    frames(1);
  }
}

TEST_F(DirectorTest, DesignResolutionPolicies) {
  struct Case {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    Size win;
    float scaleX, scaleY;
  };
  const Case cases[] = {
      {"fixed width, tall phone", {1080, 2400}, {720, 1280}, ResolutionPolicy::FIXED_WIDTH, {720, 1600}, 1.5f, 1.5f},
      {"fixed width, same aspect", {720, 1280}, {720, 1280}, ResolutionPolicy::FIXED_WIDTH, {720, 1280}, 1, 1},
      {"exact fit, tablet", {1536, 2048}, {960, 1280}, ResolutionPolicy::EXACT_FIT, {960, 1280}, 1.6f, 1.6f},
      {"exact fit stretches", {1000, 1000}, {500, 250}, ResolutionPolicy::EXACT_FIT, {500, 250}, 2, 4},
  };
  for (const Case& c : cases) {
    director->setFrameSize(c.frame.width, c.frame.height);
    director->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_TRUE(director->getWinSize().equals(c.win)) << c.name << " " << director->getWinSize().height;
    EXPECT_TRUE(director->getVisibleSize().equals(c.win)) << c.name;
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO) << c.name;
    EXPECT_FLOAT_EQ(director->getResolutionLayout().scaleX, c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(director->getResolutionLayout().scaleY, c.scaleY) << c.name;
    EXPECT_TRUE(director->getResolutionLayout().viewport.equals(Rect(0, 0, c.frame.width, c.frame.height)));
  }
}

TEST_F(DirectorTest, NewScenesCoverTheWindow) {
  director->setFrameSize(1080, 2400);
  director->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
  Scene* scene = startScene();
  // The scene takes the window size, 720 × 1600, and not the 720 × 1280 asked for, so the
  // resolution has to be set before the scene is made.
  EXPECT_TRUE(scene->getContentSize().equals(Size(720, 1600)));
}

TEST(DirectorLifetime, DestroyInstanceReturnsLiveCountToBaseline) {
  // Objects left in the pool by earlier tests would raise the baseline and then vanish, which
  // would spoil the comparison at the end.
  AutoreleasePool::getInstance()->clear();
  long baseline = Ref::liveCount();
  {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    Node* mover = Node::create();
    scene->addChild(mover);
    // The action never ends by itself, so only the tear-down can release it and its target.
    mover->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
    mover->schedule([](float) {}, "tick");
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, mover);
    director->getEventDispatcher()->addCustomEventListener("x", [](EventCustom*) {});
    // A loose node that only its schedule keeps alive.
    Node* loose = Node::create();
    loose->schedule([](float) {}, 1.0f, "wait");
    // At 0.5 s the slide needs 30 frames and only 10 are run, so the Director is destroyed in the
    // middle of a transition, with both scenes still held.
    director->replaceScene(TransitionSlideInR::create(0.5f, Scene::create()));
    director->queueTouch(Director::TouchPhase::Began, 0, Vec2(1, 1));
    for (int i = 0; i < 10; ++i) director->mainLoop(enginetest::kFrame);
    // Leaves a second touch open at the moment of destruction, next to the one that came in
    // through the queue.
    director->getEventDispatcher()->dispatchTouchBegan(3, Vec2());
    // Shows that there was something to release; otherwise the final comparison could pass without
    // proving anything.
    EXPECT_GT(Ref::liveCount(), baseline);
    Director::destroyInstance();
  }
  EXPECT_FALSE(Director::hasInstance());
  EXPECT_EQ(Ref::liveCount(), baseline);
}

}  // namespace

namespace {

// Stands in for a window: it opens nothing, and counts the finished frames that the Director
// presents through swapBuffers().
class FakeView : public GLView {
public:
  static FakeView* create() {
    auto* v = new FakeView();
    v->autorelease();
    return v;
  }
  bool isOpen() const override { return open; }
  void swapBuffers() override { ++swaps; }
  void pollEvents() override {}
  void setViewName(const std::string& name) override { _viewName = name; }
  void end() override { open = false; }
  bool open = true;
  int swaps = 0;
};

TEST_F(DirectorTest, ViewForwardsFrameAndDesignSizes) {
  FakeView* view = FakeView::create();
  view->setFrameSize(1080, 2400);
  director->setOpenGLView(view);
  view->setDesignResolutionSize(720, 1280, ResolutionPolicy::FIXED_WIDTH);
  // The width scale is 1080 / 720 = 1.5, so 2400 pixels of height become 1600. The size set on the
  // view before it was attached has reached the Director.
  EXPECT_TRUE(director->getWinSize().equals(Size(720, 1600)));
  EXPECT_TRUE(view->getVisibleSize().equals(Size(720, 1600)));
  EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
  EXPECT_TRUE(view->getViewportRect().equals(Rect(0, 0, 1080, 2400)));
  // A rotated or resized window changes the visible height on the next query.
  view->setFrameSize(1080, 1920);
  // The design resolution isn't set again: 1920 / 1.5 = 1280 comes from the new frame size and the
  // policy already in place.
  EXPECT_TRUE(director->getWinSize().equals(Size(720, 1280)));
  EXPECT_TRUE(director->getFrameSize().equals(Size(1080, 1920)));
  startScene();
  frames(3);
  EXPECT_EQ(view->swaps, 3);
}

TEST_F(DirectorTest, ViewFactoryPicksTheBackend) {
  // With an empty factory there is no backend to ask, and create() returns null.
  GLView::setFactory({});
  EXPECT_EQ(GLView::create("Tressmoor"), nullptr);
  std::string asked;
  GLView::setFactory([&](const std::string& name) -> GLView* {
    asked = name;
    FakeView* v = FakeView::create();
    v->setViewName(name);
    return v;
  });
  GLView* view = GLView::create("Tressmoor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(asked, "Tressmoor");
  EXPECT_EQ(view->getViewName(), "Tressmoor");
  // The factory is static and its lambda refers to the local string, so it has to be taken out
  // before the test returns.
  GLView::setFactory({});
}

}  // namespace
