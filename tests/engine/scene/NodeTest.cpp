/*
 * Checks a scene-graph node through its public calls: life-cycle callbacks, drawing order,
 * coordinate conversion, opacity and colour inheritance, child lookup and scheduled callbacks. The
 * fixture starts a scene before each test, so a node added to it begins running at once, and
 * `frames(n)` then moves time and drawing on. Recorder nodes append their callbacks and draws to
 * one shared log, which tests compare as a single string. Entries pile up in call order, so a test
 * clears what its set-up logged before the step it measures.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"

using namespace engine;
using enginetest::CallLog;
using enginetest::EngineFixture;

namespace {

// Records life-cycle callbacks (after the base ran) together with the running state seen at that moment.
class Recorder : public Node {
public:
  // The log is borrowed and has to outlive the node's callbacks. It must not be null, since
  // `record` uses it unchecked. The pool takes over the creating reference, so a caller keeps the
  // node by adding it to a parent or holding a RefPtr.
  static Recorder* create(const std::string& name, CallLog* log) {
    auto* n = new Recorder();
    n->init();
    n->setName(name);
    n->_log = log;
    n->autorelease();
    return n;
  }
  void onEnter() override {
    Node::onEnter();
    record("enter");
  }
  void onEnterTransitionDidFinish() override {
    Node::onEnterTransitionDidFinish();
    record("didFinish");
  }
  void onExitTransitionDidStart() override {
    Node::onExitTransitionDidStart();
    record("exitStart");
  }
  void onExit() override {
    Node::onExit();
    record("exit");
  }
  // Unlike the other callbacks, this one records before the base call. The base call passes the
  // cleanup on to the children, so a parent's entry comes before its child's.
  void cleanup() override {
    record("cleanup");
    Node::cleanup();
  }
  void draw(Renderer*, const AffineTransform&, uint32_t) override {
    if (_log) _log->add("draw:" + getName());
  }

private:
  // A node without a parent gets no suffix, so "N.exit+" also proves that N was still attached
  // when it exited.
  void record(const std::string& what) {
    // "+" or "-": whether the parent was running when this callback finished.
    std::string parentState = getParent() ? (getParent()->isRunning() ? "+" : "-") : "";
    _log->add(getName() + "." + what + parentState);
  }
  CallLog* _log = nullptr;
};

class NodeTest : public EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    scene = startScene();
  }
  Scene* scene = nullptr;
  CallLog log;
};

TEST_F(NodeTest, LifeCycleOrderOnAddAndRemove) {
  Recorder* parent = Recorder::create("P", &log);
  Recorder* kid = Recorder::create("C", &log);
  parent->addChild(kid);
  EXPECT_TRUE(log.entries.empty()) << "nothing runs off stage";
  scene->addChild(parent);
  // Children enter first, before the parent is marked running.
  EXPECT_EQ(log.joined(), "C.enter- P.enter+ C.didFinish+ P.didFinish+");
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(kid->isRunning());
  log.entries.clear();
  // Holds the subtree across the removal, so that `kid` can still be asked for its state
  // afterwards.
  RefPtr<Node> keep(parent);
  parent->removeFromParent();
  // The parent is marked stopped before its children exit.
  EXPECT_EQ(log.joined(), "C.exitStart+ P.exitStart+ C.exit- P.exit+ P.cleanup+ C.cleanup-");
  EXPECT_FALSE(kid->isRunning());
}

TEST_F(NodeTest, RemoveWithoutCleanupSkipsCleanup) {
  Recorder* n = Recorder::create("N", &log);
  scene->addChild(n);
  log.entries.clear();
  RefPtr<Node> keep(n);
  n->removeFromParentAndCleanup(false);
  EXPECT_EQ(log.joined(), "N.exitStart+ N.exit+");
}

// `first` detaches `second` from inside its own exit callback, while the holder is still working
// through its children. The parent check in `onExit` skips a victim that is already detached.
// Whichever way `second` leaves, the holder must end up empty.
TEST_F(NodeTest, ChildRemovingSiblingsDuringExitIsSafe) {
  Node* holder = Node::create();
  scene->addChild(holder);
  class Remover : public Node {
  public:
    Node* victim = nullptr;
    void onExit() override {
      Node::onExit();
      if (victim && victim->getParent()) victim->removeFromParent();
    }
  };
  auto* first = new Remover();
  first->autorelease();
  Node* second = Node::create();
  Node* third = Node::create();
  first->victim = second;
  holder->addChild(first);
  holder->addChild(second);
  holder->addChild(third);
  holder->removeAllChildren();
  EXPECT_EQ(holder->getChildrenCount(), 0u);
  EXPECT_EQ(second->getParent(), nullptr);
}

TEST_F(NodeTest, DrawingOrderSortsByZThenArrival) {
  Node* holder = Node::create();
  scene->addChild(holder);
  struct Item {
    const char* name;
    int z;
  };
  // Sorting by z and then by arrival gives b, e at -1, then a, c, f at 0, then d at 1. `self`,
  // added last at 0, lands between f and d. Its child at -1 is drawn before it, and the hidden one
  // at 1 is left out.
  for (Item item : {Item{"a", 0}, Item{"b", -1}, Item{"c", 0}, Item{"d", 1}, Item{"e", -1}, Item{"f", 0}}) {
    holder->addChild(Recorder::create(item.name, &log), item.z);
  }
  Recorder* self = Recorder::create("self", &log);
  holder->addChild(self, 0);
  self->addChild(Recorder::create("under", &log), -1);
  self->addChild(Recorder::create("over", &log), 1);
  self->getChildByName("over")->setVisible(false);
  // The scene is already running, so each `addChild` above logged enter callbacks that would
  // otherwise precede the draws.
  log.entries.clear();
  frames(1);
  EXPECT_EQ(log.joined(), "draw:b draw:e draw:a draw:c draw:f draw:under draw:self draw:d");
  // Re-ordering to the same z puts the node after the others at that z.
  holder->getChildByName("a")->setLocalZOrder(1);
  log.entries.clear();
  frames(1);
  EXPECT_EQ(log.joined(), "draw:b draw:e draw:c draw:f draw:under draw:self draw:d draw:a");
}

TEST_F(NodeTest, TransformsAndConversions) {
  struct Case {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Vec2 local;
    Vec2 world;
  };
  // The nodes have no parent, so world space is the space their position is given in. In "scale
  // about anchor" the anchor lies at local (5, 10); the point (10, 20) is (5, 10) away from it,
  // scales to (10, 30) and lands at (110, 80). A clockwise quarter turn maps (x, y) to (y, -x), so
  // "scale then rotate" takes (1, 1) to (2, 1) and then to (1, -2).
  const std::vector<Case> cases = {
      {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
      {"translate", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
      {"anchor centre", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {5, 10}, {100, 50}},
      {"scale about anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 2, 3, 0, {10, 20}, {110, 80}},
      {"rotate 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
      {"rotate about anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
      {"scale then rotate", {0, 0}, {0, 0}, {10, 10}, 2, 1, 90, {1, 1}, {1, -2}},
  };
  for (const Case& c : cases) {
    Node* n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setRotation(c.rotation);
    Vec2 world = n->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-4f) << c.name;
    EXPECT_NEAR(world.y, c.world.y, 1e-4f) << c.name;
    Vec2 back = n->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-4f) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-4f) << c.name;
  }
}

TEST_F(NodeTest, NestedConversionAndAnchorRelativeVariants) {
  Node* parent = Node::create();
  parent->setPosition(100, 100);
  parent->setScale(2);
  scene->addChild(parent);
  Node* kid = Node::create();
  kid->setContentSize(Size(10, 10));
  kid->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  kid->setPosition(10, 0);
  parent->addChild(kid);
  // Kid's centre sits at parent (10, 0) = world (120, 100).
  EXPECT_EQ(kid->convertToWorldSpaceAR(Vec2::ZERO), Vec2(120, 100));
  // The kid's corner is (-5, -5) from its anchor, so it lies at (5, -5) in the parent; doubled and
  // shifted by 100 that is (110, 90).
  EXPECT_EQ(kid->convertToWorldSpace(Vec2::ZERO), Vec2(110, 90));
  EXPECT_EQ(kid->convertToNodeSpaceAR(Vec2(120, 100)), Vec2::ZERO);
  EXPECT_EQ(parent->convertToNodeSpace(Vec2(120, 100)), Vec2(10, 0));
}

TEST_F(NodeTest, BoundingBoxInParentSpace) {
  Node* n = Node::create();
  n->setContentSize(Size(40, 20));
  n->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  n->setPosition(100, 100);
  EXPECT_TRUE(n->getBoundingBox().equals(Rect(80, 90, 40, 20)));
  n->setScale(0.5f);
  EXPECT_TRUE(n->getBoundingBox().equals(Rect(90, 95, 20, 10)));
  n->setScale(1);
  // A quarter turn about the centre swaps the sides: 40 by 20 becomes 20 by 40, with its lowest
  // corner at (90, 80). The tolerance absorbs rounding in the sine and cosine.
  n->setRotation(90);
  Rect box = n->getBoundingBox();
  EXPECT_NEAR(box.getMinX(), 90, 1e-4f);
  EXPECT_NEAR(box.getMinY(), 80, 1e-4f);
  EXPECT_NEAR(box.size.width, 20, 1e-4f);
  EXPECT_NEAR(box.size.height, 40, 1e-4f);
}

TEST_F(NodeTest, OpacityAndColourCascade) {
  Node* parent = Node::create();
  Node* kid = Node::create();
  Node* grandkid = Node::create();
  parent->addChild(kid);
  kid->addChild(grandkid);
  kid->setOpacity(128);
  grandkid->setOpacity(128);
  parent->setCascadeOpacityEnabled(true);
  kid->setCascadeOpacityEnabled(true);
  parent->setOpacity(128);
  // Displayed opacity multiplies down the chain: 128 * 128 / 255 is 64, and 64 * 128 / 255 is 32.
  // With the kid's cascade off, the grandkid shows its own 128 again.
  EXPECT_EQ(kid->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandkid->getDisplayedOpacity(), 32);
  kid->setCascadeOpacityEnabled(false);
  EXPECT_EQ(grandkid->getDisplayedOpacity(), 128);
  EXPECT_EQ(kid->getOpacity(), 128);

  parent->setCascadeColorEnabled(true);
  parent->setColor(Color3B(255, 0, 128));
  kid->setColor(Color3B(128, 255, 255));
  EXPECT_EQ(kid->getDisplayedColor(), Color3B(128, 0, 128));
  // A child added after the colour was set must take it over on being added, without another
  // `setColor`.
  Node* late = Node::create();
  parent->addChild(late);
  EXPECT_EQ(late->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, ChildrenByTagNameAndDoubleParenting) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a, 0, 7);
  scene->addChild(b, 0, "bee");
  EXPECT_EQ(scene->getChildByTag(7), a);
  EXPECT_EQ(scene->getChildByName("bee"), b);
  EXPECT_EQ(scene->getChildByTag(8), nullptr);
  a->addChild(b);  // b already has a parent: refused
  EXPECT_EQ(b->getParent(), scene);
  EXPECT_EQ(b->getScene(), scene);
  scene->removeChildByTag(7);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(NodeTest, SchedulesFollowTheNodeLifeCycle) {
  RefPtr<Node> n(Node::create());
  int ticks = 0;
  n->schedule([&](float) { ++ticks; }, "tick");
  frames(3);
  EXPECT_EQ(ticks, 0) << "paused off stage";
  scene->addChild(n);
  frames(3);
  EXPECT_EQ(ticks, 3);
  n->pause();
  frames(3);
  n->resume();
  frames(1);
  EXPECT_EQ(ticks, 4);
  // Leaving without cleanup keeps the schedule but stops its ticks, and adding the node again
  // resumes it. The later `removeFromParent` cleans up and so drops the schedule.
  n->removeFromParentAndCleanup(false);
  frames(2);
  EXPECT_EQ(ticks, 4);
  EXPECT_TRUE(n->isScheduled("tick"));
  scene->addChild(n);
  frames(1);
  EXPECT_EQ(ticks, 5);
  n->removeFromParent();
  EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(NodeTest, ScheduleOnceAndScheduleUpdate) {
  class Updater : public Node {
  public:
    int updates = 0;
    void update(float dt) override {
      EXPECT_FLOAT_EQ(dt, enginetest::kFrame);
      ++updates;
    }
  };
  auto* u = new Updater();
  u->autorelease();
  scene->addChild(u);
  u->scheduleUpdate();
  int once = 0;
  u->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
  // The delay has not run out after 29 frames. By frame 60 it has, and a count of 1 shows that the
  // callback did not repeat.
  frames(29);
  EXPECT_EQ(once, 0);
  frames(31);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(u->updates, 60);
  u->unscheduleUpdate();
  frames(1);
  EXPECT_EQ(u->updates, 60);
}

TEST_F(NodeTest, ScheduledNodeIsRetainedUntilUnscheduled) {
  long before = Ref::liveCount();
  Node* n = Node::create();
  scene->addChild(n);
  // The callback removes its own node, and with it the schedule that is running. The equal live
  // count afterwards shows that no reference to the node was left behind.
  n->schedule([n](float) { n->removeFromParent(); }, "bye");
  frames(2);
  EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace
