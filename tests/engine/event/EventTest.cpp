/*
 * Checks the order in which the dispatcher calls its listeners, which of them it skips, and what
 * happens when listeners, nodes or the dispatcher itself change on the way. The fixture starts a
 * scene and takes the dispatcher from the director, so nodes added under that scene can receive
 * events at once. Recording listeners append a line for each callback to a shared log, and tests
 * compare the joined log, which pins down both the calls and their order. A touch starts with
 * began, and the later callbacks reach a listener only if its began returned true. Events go
 * straight into the dispatcher, except in the test that queues touches in the director and runs
 * frames to deliver them.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"

using namespace engine;
using enginetest::CallLog;
using enginetest::EngineFixture;

namespace {

class EventTest : public EngineFixture {
protected:
  // The base set-up comes first because the scene and the director used after it belong to the
  // base fixture.
  void SetUp() override {
    EngineFixture::SetUp();
    scene = startScene();
    dispatcher = director->getEventDispatcher();
  }

  // A touch listener that records every callback under `name` and claims when `claim` is set.
  EventListenerTouchOneByOne* recorder(const std::string& name, bool claim, bool swallow = false) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // The name and the claim are captured by value, since the callbacks run long after recorder
    // has returned. The log is reached through this, so it must outlive the dispatches.
    listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
      log.add(name + ".began");
      return claim;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { log.add(name + ".moved"); };
    listener->onTouchEnded = [this, name](Touch*, Event*) { log.add(name + ".ended"); };
    listener->onTouchCancelled = [this, name](Touch*, Event*) { log.add(name + ".cancelled"); };
    return listener;
  }

  // z orders the node among its siblings; a negative z also draws it behind its own parent.
  Node* child(Node* parent, int z) {
    Node* n = Node::create();
    parent->addChild(n, z);
    return n;
  }

  Scene* scene = nullptr;
  EventDispatcher* dispatcher = nullptr;
  CallLog log;
};

// Listeners fall into three bands: negative fixed priorities, then those tied to nodes, then
// positive fixed priorities. Fixed ones run from the lowest number up, while node listeners run in
// the reverse of the drawing order, so what lies in front hears a touch first.
TEST_F(EventTest, PriorityBandsAndDrawingOrder) {
  // Drawing order: back(z -1), scene, middle (z 0), its child front (z 0 below middle), top (z 2).
  Node* back = child(scene, -1);
  Node* middle = child(scene, 0);
  Node* front = child(middle, 0);
  Node* top = child(scene, 2);
  // Drawn before its parent middle but after back, because a subtree is drawn as a whole. In the
  // reversed order it therefore falls between middle and back.
  Node* behindMiddle = child(middle, -5);
  // Registration is shuffled across the bands so that the expected order cannot come from the
  // order of adding.
  dispatcher->addEventListenerWithFixedPriority(recorder("fixed+3", false), 3);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("back", false), back);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("front", false), front);
  dispatcher->addEventListenerWithFixedPriority(recorder("fixed-1", false), -1);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("middle", false), middle);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("top", false), top);
  dispatcher->addEventListenerWithFixedPriority(recorder("fixed+1", false), 1);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("behindMiddle", false), behindMiddle);
  dispatcher->addEventListenerWithFixedPriority(recorder("fixed-2", false), -2);
  // No listener claims the touch, so it passes through all nine.
  dispatcher->dispatchTouchBegan(0, Vec2(1, 1));
  EXPECT_EQ(log.joined(),
            "fixed-2.began fixed-1.began top.began front.began middle.began behindMiddle.began back.began "
            "fixed+1.began fixed+3.began");
}

// With equal z the child added later is in front, so b hears the first touch before a.
TEST_F(EventTest, ZOrderChangeReordersSceneGraphListeners) {
  Node* a = child(scene, 0);
  Node* b = child(scene, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("a", false), a);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("b", false), b);
  dispatcher->dispatchTouchBegan(0, Vec2());
  // Raising a from 0 to 1 puts it in front. No listener is added or removed, so the dispatcher has
  // to notice the node's change by itself.
  a->setLocalZOrder(1);
  dispatcher->dispatchTouchBegan(1, Vec2());
  EXPECT_EQ(log.joined(), "b.began a.began a.began b.began");
}

// Swallowing takes effect only together with a claim: a listener that swallows but returns false
// from began still lets the touch through to back.
TEST_F(EventTest, SwallowingClaimStopsLaterListeners) {
  struct Case {
    bool claim;
    bool swallow;
    const char* expected;
  };
  const Case cases[] = {
      {true, true, "front.began"},
      {true, false, "front.began back.began"},
      {false, true, "front.began back.began"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    // Nodes of earlier rows stay in the scene, but without listeners they add nothing to the log.
    dispatcher->removeAllEventListeners();
    Node* back = child(scene, 0);
    Node* front = child(scene, 1);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("back", false), back);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder("front", c.claim, c.swallow), front);
    dispatcher->dispatchTouchBegan(0, Vec2());
    dispatcher->dispatchTouchEnded(0, Vec2());
    std::string expected = c.expected;
    // Only a claimer hears the end. In the second row back also gets began, but it returned false,
    // so front alone gets ended.
    if (c.claim) expected += " front.ended";
    EXPECT_EQ(log.joined(), expected) << "claim " << c.claim << " swallow " << c.swallow;
  }
}

// The front listener a declines, so b is asked next and claims. From then on a hears nothing more
// about this finger, and the end drops the claim, which is why the last move goes nowhere.
TEST_F(EventTest, MovesAndEndsGoOnlyToTheClaimer) {
  Node* a = child(scene, 1);
  Node* b = child(scene, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("a", false), a);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("b", true), b);
  dispatcher->dispatchTouchBegan(0, Vec2(10, 10));
  dispatcher->dispatchTouchMoved(0, Vec2(12, 10));
  dispatcher->dispatchTouchMoved(7, Vec2(12, 10));  // no such finger
  dispatcher->dispatchTouchEnded(0, Vec2(13, 10));
  dispatcher->dispatchTouchMoved(0, Vec2(14, 10));  // after the end
  EXPECT_EQ(log.joined(), "a.began b.began b.moved b.ended");
}

TEST_F(EventTest, TouchKnowsItsPreviousAndStartLocations) {
  Node* n = child(scene, 0);
  auto* listener = EventListenerTouchOneByOne::create();
  std::vector<Vec2> seen;
  listener->onTouchBegan = [&](Touch* t, Event*) {
    EXPECT_EQ(t->getId(), 0);
    // Without this claim the moved callback below would never run.
    return true;
  };
  // Each move adds four entries: previous, current, delta and start. For the second move, from (4,
  // 6) to (5, 5), the delta is (1, -1), while the start stays at (1, 2).
  listener->onTouchMoved = [&](Touch* t, Event*) {
    seen.push_back(t->getPreviousLocation());
    seen.push_back(t->getLocation());
    seen.push_back(t->getDelta());
    seen.push_back(t->getStartLocation());
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, n);
  dispatcher->dispatchTouchBegan(0, Vec2(1, 2));
  dispatcher->dispatchTouchMoved(0, Vec2(4, 6));
  dispatcher->dispatchTouchMoved(0, Vec2(5, 5));
  EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(1, 2), Vec2(4, 6), Vec2(3, 4), Vec2(1, 2), Vec2(4, 6), Vec2(5, 5),
                                     Vec2(1, -1), Vec2(1, 2)}));
}

TEST_F(EventTest, PausedAndOffStageNodesAreDeaf) {
  Node* paused = child(scene, 0);
  // No parent holds this node until it joins the scene, so the RefPtr keeps it alive.
  RefPtr<Node> offStage(Node::create());
  Node* hidden = child(scene, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("paused", false), paused);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("offStage", false), offStage);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("hidden", false), hidden);
  paused->pause();
  dispatcher->dispatchTouchBegan(0, Vec2());
  EXPECT_EQ(log.joined(), "hidden.began");
  paused->resume();
  // Joining the running scene is enough to make the listener hear; it isn't registered again.
  scene->addChild(offStage);
  log.entries.clear();
  dispatcher->dispatchTouchBegan(1, Vec2());
  // Finger 1 is a new touch, and only the number of callbacks matters here, not their order.
  EXPECT_EQ(log.entries.size(), 3u);
}

// Removal counts at once, even for a listener whose turn is still to come in the same dispatch. An
// addition waits for the next one: late has priority 5 and would run after first, yet it misses
// the first touch.
TEST_F(EventTest, ListenersChangedDuringDispatch) {
  Node* n = child(scene, 0);
  EventListenerTouchOneByOne* second = recorder("second", false);
  EventListenerTouchOneByOne* late = recorder("late", false);
  auto* first = EventListenerTouchOneByOne::create();
  first->onTouchBegan = [&](Touch*, Event*) {
    log.add("first.began");
    dispatcher->removeEventListener(second);
    // first runs for both touches, so the check keeps it from adding late a second time.
    if (!late->isRegistered()) dispatcher->addEventListenerWithFixedPriority(late, 5);
    return false;
  };
  dispatcher->addEventListenerWithFixedPriority(first, -1);
  dispatcher->addEventListenerWithSceneGraphPriority(second, n);
  dispatcher->dispatchTouchBegan(0, Vec2());
  EXPECT_EQ(log.joined(), "first.began");
  dispatcher->dispatchTouchBegan(1, Vec2());
  EXPECT_EQ(log.joined(), "first.began first.began late.began");
}

TEST_F(EventTest, RemovingTheListenerBeingCalledIsSafe) {
  Node* n = child(scene, 0);
  auto* listener = EventListenerTouchOneByOne::create();
  int calls = 0;
  // The callback takes away its own listener and the node it is tied to while it is still running,
  // and then claims. The listener pointer is captured by value, the counter and the node by
  // reference.
  listener->onTouchBegan = [&, listener](Touch*, Event*) {
    ++calls;
    dispatcher->removeEventListener(listener);
    n->removeFromParent();
    return true;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, n);
  dispatcher->dispatchTouchBegan(0, Vec2());
  // The claimer is already gone, so the end has nobody to reach. The dispatcher must get through
  // it without calling the removed listener.
  dispatcher->dispatchTouchEnded(0, Vec2());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(EventTest, RemoveForTargetIsNotRecursiveByDefault) {
  Node* parent = child(scene, 0);
  Node* kid = child(parent, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("parent", false), parent);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("kid", false), kid);
  // The default touches only the parent's own listeners, so kid still hears the next touch.
  dispatcher->removeEventListenersForTarget(parent);
  dispatcher->dispatchTouchBegan(0, Vec2());
  EXPECT_EQ(log.joined(), "kid.began");
  // The parent has no listener left by now, but the recursive call still goes down to its child.
  dispatcher->removeEventListenersForTarget(parent, true);
  EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

TEST_F(EventTest, CustomEventsCarryUserDataByName) {
  int payload = 42;
  std::vector<int> got;
  // The payload travels as an untyped pointer and is copied out during the call, so it has to live
  // only as long as the dispatch. Listener and sender must agree on its type, here int.
  dispatcher->addCustomEventListener("score", [&](EventCustom* e) {
    EXPECT_EQ(e->getEventName(), "score");
    got.push_back(*static_cast<int*>(e->getUserData()));
  });
  // Would put a -1 in the results if names were not kept apart.
  dispatcher->addCustomEventListener("other", [&](EventCustom*) { got.push_back(-1); });
  dispatcher->dispatchCustomEvent("score", &payload);
  payload = 7;
  // The same delivery with an event built by the caller. It may live on the stack, because
  // dispatchEvent calls the listeners before it returns.
  EventCustom event("score");
  event.setUserData(&payload);
  dispatcher->dispatchEvent(&event);
  EXPECT_EQ(got, (std::vector<int>{42, 7}));
  dispatcher->removeCustomEventListeners("score");
  dispatcher->dispatchCustomEvent("score", &payload);
  EXPECT_EQ(got.size(), 2u);
}

// Two listeners of the same name run in the order they were added, so stopping in the first keeps
// the second from being called.
TEST_F(EventTest, StopPropagationEndsTheDispatch) {
  std::vector<int> order;
  dispatcher->addCustomEventListener("e", [&](EventCustom* e) {
    order.push_back(1);
    e->stopPropagation();
  });
  dispatcher->addCustomEventListener("e", [&](EventCustom*) { order.push_back(2); });
  dispatcher->dispatchCustomEvent("e");
  EXPECT_EQ(order, std::vector<int>{1});
}

TEST_F(EventTest, KeyboardPressAndRelease) {
  Node* n = child(scene, 0);
  auto* keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
    log.add(code == EventKeyboard::KeyCode::KEY_BACK ? "back.down" : "other.down");
  };
  keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
    log.add(code == EventKeyboard::KeyCode::KEY_BACK ? "back.up" : "other.up");
  };
  // Key listeners can be tied to a node just like touch listeners; press and release arrive as
  // separate calls with the same key code.
  dispatcher->addEventListenerWithSceneGraphPriority(keys, n);
  dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
  dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
  dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_ENTER, true);
  EXPECT_EQ(log.joined(), "back.down back.up other.down");
}

// Finger 0 is held when the dispatcher is switched off, so its claimer gets a cancel in place of
// the move and the end. The later end finds no claim, even though the dispatcher is on again, and
// finger 1 never gets a began.
TEST_F(EventTest, DisabledDispatcherDropsTouchesAndCancelsHeldOnes) {
  Node* n = child(scene, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("n", true), n);
  dispatcher->dispatchTouchBegan(0, Vec2());
  dispatcher->setEnabled(false);
  dispatcher->dispatchTouchMoved(0, Vec2());
  dispatcher->dispatchTouchBegan(1, Vec2());
  dispatcher->setEnabled(true);
  dispatcher->dispatchTouchEnded(0, Vec2());
  EXPECT_EQ(log.joined(), "n.began n.cancelled");
}

TEST_F(EventTest, DirectorDeliversQueuedInputDuringMainLoop) {
  Node* n = child(scene, 0);
  dispatcher->addEventListenerWithSceneGraphPriority(recorder("n", true), n);
  director->queueTouch(Director::TouchPhase::Began, 0, Vec2(3, 3));
  director->queueTouch(Director::TouchPhase::Moved, 0, Vec2(4, 3));
  // Queueing calls nothing by itself; both touches wait and then arrive in order within one frame.
  EXPECT_TRUE(log.entries.empty());
  frames(1);
  director->queueTouch(Director::TouchPhase::Ended, 0, Vec2(4, 3));
  frames(1);
  EXPECT_EQ(log.joined(), "n.began n.moved n.ended");
  EXPECT_EQ(director->getQueuedInputCount(), 0u);
}

// Of four registrations only one is kept. A touch listener needs onTouchBegan, fixed priority 0 is
// refused because node listeners hold that place, and a listener already registered keeps its
// first entry instead of getting a second.
TEST_F(EventTest, InvalidRegistrationsAreRefused) {
  auto* noBegan = EventListenerTouchOneByOne::create();
  dispatcher->addEventListenerWithFixedPriority(noBegan, 1);
  auto* zero = recorder("zero", false);
  dispatcher->addEventListenerWithFixedPriority(zero, 0);
  auto* twice = recorder("twice", false);
  dispatcher->addEventListenerWithFixedPriority(twice, 1);
  dispatcher->addEventListenerWithFixedPriority(twice, 2);
  EXPECT_EQ(dispatcher->getListenerCount(), 1u);
  dispatcher->dispatchTouchBegan(0, Vec2());
  EXPECT_EQ(log.joined(), "twice.began");
}

}  // namespace
