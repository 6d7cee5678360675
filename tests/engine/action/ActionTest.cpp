/*
 * Runs actions on nodes through the Director's main loop in steps of 1/60 s, and checks on which
 * frame they end and what they leave on the node. A test attaches an action to a node, steps some
 * frames and reads the node back, so times turn into frame counts: 0.5 s is 30 frames. Actions
 * advance only while their node is on stage and not paused. The base fixture compares the live Ref
 * count after each test, so a node or action that is never released fails the test that made it.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animation.h"
#include "engine/base/RefPtr.h"

using namespace engine;
using enginetest::CallLog;
using enginetest::EngineFixture;

namespace {

// The scene owns the node once it is added. A test that removes the node and still reads it must
// hold a RefPtr of its own.
class ActionTest : public EngineFixture {
protected:
  void SetUp() override {
    EngineFixture::SetUp();
    scene = startScene();
    node = Node::create();
    scene->addChild(node);
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

// The first frame after runAction on which the node has no running actions.
int framesUntilDone(EngineFixture& fixture, Node* node, int limit, const std::function<void(int)>& perFrame = {}) {
  (void)fixture;
  // Frames count from 1, so the result is the number of frames the action needed. -1 means it was
  // still running at the limit, which matches no expected end frame.
  for (int frame = 1; frame <= limit; ++frame) {
    Director::getInstance()->mainLoop(enginetest::kFrame);
    if (perFrame) perFrame(frame);
    if (node->getNumberOfRunningActions() == 0) return frame;
  }
  return -1;
}

TEST_F(ActionTest, IntervalActionsEndOnTheirFrameWithTheExactValue) {
  struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    int endFrame;
    std::function<void(Node*)> check;
  };
  // endFrame is the duration times 60: 0.4 s gives 24 and 3.5 s gives 210. Actions with an
  // absolute target are compared exactly, since they must land on it without a rounding remainder,
  // while the four relative moves are allowed a small error. For RotateTo, 350 degrees is reached
  // from 0 by turning back 10, so the node ends at -10.
  const std::vector<Case> cases = {
      {"MoveTo 1 s", [] { return MoveTo::create(1.0f, Vec2(100.3f, -7.1f)); }, 60,
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, -7.1f)); }},
      {"two 0.5 s moves in a Sequence end at 1.0 s",
       [] {
         return Sequence::create({MoveTo::create(0.5f, Vec2(50, 0)), MoveTo::create(0.5f, Vec2(50, 80))});
       },
       60, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(50, 80)); }},
      {"Repeat 4 x MoveBy 0.25 s", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4); }, 60,
       [](Node* n) { EXPECT_NEAR(n->getPositionX(), 40.0f, 1e-4f); }},
      {"ScaleTo 0.4 s", [] { return ScaleTo::create(0.4f, 1.7f, 0.3f); }, 24,
       [](Node* n) {
         EXPECT_EQ(n->getScaleX(), 1.7f);
         EXPECT_EQ(n->getScaleY(), 0.3f);
       }},
      {"FadeTo 0.5 s", [] { return FadeTo::create(0.5f, 77); }, 30, [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
      {"RotateTo takes the short way", [] { return RotateTo::create(0.5f, 350); }, 30,
       [](Node* n) { EXPECT_NEAR(n->getRotation(), -10.0f, 1e-4f); }},
      {"Spawn lasts as long as its longest",
       [] {
         return Spawn::create({MoveTo::create(1.0f, Vec2(5, 5)), FadeOut::create(0.5f)});
       },
       60,
       [](Node* n) {
         EXPECT_EQ(n->getPosition(), Vec2(5, 5));
         EXPECT_EQ(n->getOpacity(), 0);
       }},
      {"DelayTime 3.5 s ends on frame 210", [] { return DelayTime::create(3.5f); }, 210, [](Node*) {}},
      {"BezierTo ends on its end point",
       [] {
         // The end point comes first in the config, followed by the two control points.
         return BezierTo::create(0.5f, BezierConfig{Vec2(30, 40), Vec2(0, 100), Vec2(30, 100)});
       },
       30, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(30, 40)); }},
      {"CallFunc alone runs on the first frame", [] { return CallFunc::create([] {}); }, 1, [](Node*) {}},
  };
  for (const Case& c : cases) {
    // A new node for each case starts from default values and has no other action that would delay
    // the end frame.
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(c.make());
    EXPECT_EQ(framesUntilDone(*this, n, 400), c.endFrame) << c.name;
    c.check(n);
    n->removeFromParent();
  }
}

TEST_F(ActionTest, SequenceHandsLeftoverToTheNextAction) {
  // The first move fills frames 1 to 30 and the second 31 to 60. Halfway through the second, at
  // frame 45, y is 30. Time lost at the changeover would show up as a y that is too small.
  node->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(60, 0)), MoveBy::create(0.5f, Vec2(0, 60))}));
  frames(30);
  EXPECT_EQ(node->getPosition(), Vec2(60, 0));
  frames(15);
  EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-3f);
  frames(15);
  EXPECT_NEAR(node->getPositionY(), 60.0f, 1e-4f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallFuncsRunInOrderAsTimePasses) {
  CallLog log;
  int frame = 0;
  auto mark = [&](const char* name) {
    // The name is captured by value because the parameter is gone once mark() returns. The frame
    // is captured by reference, so the log records the frame on which the call really ran.
    return CallFunc::create([&, name] { log.add(std::string(name) + "@" + std::to_string(frame)); });
  };
  node->runAction(
      Sequence::create({mark("a"), mark("b"), DelayTime::create(0.1f), mark("c"), DelayTime::create(0.5f), mark("d")}));
  // The loop variable is the one the callbacks read. Calls with no delay before them share frame
  // 1, c follows after 6 frames (0.1 s), and d after 30 more, at 36.
  for (frame = 1; frame <= 60; ++frame) director->mainLoop(enginetest::kFrame);
  EXPECT_EQ(log.joined(), "a@1 b@1 c@6 d@36");
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythm) {
  int calls = 0;
  node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })})));
  // One round is 30 frames, so calls fall on frames 30, 60, 90, 120 and 150. Stopping at 149 and
  // then stepping once shows that five rounds have added no drift.
  frames(149);
  EXPECT_EQ(calls, 4);
  frames(1);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, EaseInShapesProgress) {
  node->runAction(EaseIn::create(MoveTo::create(1.0f, Vec2(100, 0)), 2.0f));
  frames(30);
  // Halfway through, the eased progress is 0.5 squared, or 0.25, which puts x at 25. At the end it
  // is 1, so the target is still met exactly.
  EXPECT_NEAR(node->getPositionX(), 25.0f, 0.01f);
  frames(30);
  EXPECT_EQ(node->getPositionX(), 100.0f);
}

TEST_F(ActionTest, BlinkRestoresTheOriginalVisibility) {
  struct Case {
    bool visibleAtStart;
    int stopAfterFrames;  // 0: run to the end
  };
  // Five blinks in 1 s are 12 frames each, so stopping after 7 frames falls inside the first
  // blink. The visibility from before the action has to return in that case too, whether the node
  // started visible or hidden.
  for (const Case& c : {Case{true, 0}, Case{false, 0}, Case{true, 7}, Case{false, 7}}) {
    node->setVisible(c.visibleAtStart);
    Action* blink = node->runAction(Blink::create(1.0f, 5));
    // Without this, a blink that did nothing would pass, because the visibility would match the
    // start anyway.
    bool toggled = false;
    int limit = c.stopAfterFrames ? c.stopAfterFrames : 60;
    for (int i = 0; i < limit; ++i) {
      frames(1);
      toggled |= node->isVisible() != c.visibleAtStart;
    }
    EXPECT_TRUE(toggled);
    if (c.stopAfterFrames) node->stopAction(blink);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->isVisible(), c.visibleAtStart) << "start " << c.visibleAtStart << " stop " << c.stopAfterFrames;
  }
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeOutSafely) {
  // Removal drops the scene's reference, and this one keeps the node readable afterwards.
  RefPtr<Node> watched(node);
  // The removal falls on frame 6 (0.1 s) and stops the node's actions, including the sequence it
  // is part of, so the call after it must never run.
  node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([] { FAIL(); })}));
  frames(5);
  EXPECT_EQ(node->getParent(), scene);
  frames(1);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  frames(5);
}

TEST_F(ActionTest, ActionsPauseAndResumeWithTheNode) {
  node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
  // The move covers 1 point a frame: 10 frames give 10, the 30 paused frames give nothing, and the
  // last 50 complete the 60.
  frames(10);
  node->pause();
  frames(30);
  EXPECT_NEAR(node->getPositionX(), 10.0f, 1e-3f);
  node->resume();
  frames(50);
  EXPECT_NEAR(node->getPositionX(), 60.0f, 1e-4f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, NodeOffStageWaitsUntilItEnters) {
  RefPtr<Node> loose(Node::create());
  loose->runAction(MoveTo::create(0.5f, Vec2(10, 0)));
  // 40 frames are more than the 30 the move needs, so time counted off stage would show. The move
  // starts in full only once the node is in the scene.
  frames(40);
  EXPECT_EQ(loose->getPositionX(), 0.0f);
  scene->addChild(loose);
  frames(30);
  EXPECT_EQ(loose->getPositionX(), 10.0f);
}

TEST_F(ActionTest, CleanupStopsActionsOfTheWholeSubtree) {
  Node* child = Node::create();
  node->addChild(child);
  node->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
  child->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
  RefPtr<Node> keep(node);
  // Cleanup reaches the child as well, although only its parent was removed.
  node->removeFromParentAndCleanup(true);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);

  // Without cleanup, actions survive and continue once the node is back.
  scene->addChild(node);
  node->runAction(MoveBy::create(1.0f, Vec2(0, 60)));
  frames(30);
  // The action is kept but stands still while the node is off stage: 30 frames before, 30 without
  // progress and 30 after give 60 points.
  node->removeFromParentAndCleanup(false);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(30);
  scene->addChild(node);
  frames(30);
  EXPECT_NEAR(node->getPositionY(), 60.0f, 1e-4f);
}

TEST_F(ActionTest, ActionsAddedDuringUpdateStartNextFrame) {
  Node* other = Node::create();
  scene->addChild(other);
  // The new action is added while the manager is updating. It must not advance in that same pass,
  // so x is 0 after this frame and 1 after the next.
  node->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(1.0f, Vec2(60, 0))); }));
  frames(1);
  EXPECT_EQ(other->getPositionX(), 0.0f);
  frames(1);
  EXPECT_NEAR(other->getPositionX(), 1.0f, 1e-4f);
}

TEST_F(ActionTest, RunningActionRetainsItsTarget) {
  // Taken before the node and its actions exist, so the count returns to this value only if all of
  // them have been freed.
  long before = Ref::liveCount();
  Node* loose = Node::create();
  scene->addChild(loose);
  loose->runAction(Sequence::create({DelayTime::create(0.2f), RemoveSelf::create()}));
  frames(12);
  // Removed and swept: the node is gone with its action.
  frames(1);
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
  Action* move = MoveBy::create(1.0f, Vec2(10, 0));
  move->setTag(7);
  node->runAction(move);
  // Has no tag, so it must survive the stop by tag and be the one action left.
  node->runAction(FadeOut::create(1.0f));
  EXPECT_EQ(node->getActionByTag(7), move);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Stands in for a sprite: it takes the frames an Animate sends and notes each file with the number
// of the main loop step.
class FrameRecorder : public Node {
public:
  static FrameRecorder* create() {
    auto* n = new FrameRecorder();
    n->init();
    n->autorelease();
    return n;
  }
  void setAnimationFrame(const AnimationFrame& frame) override {
    // The Director's total goes up only after the actions have run, so 1 is added to number the
    // first step 1.
    shown.push_back(frame.file + "@" + std::to_string(Director::getInstance()->getTotalFrames() + 1));
  }
  std::vector<std::string> shown;
};

TEST_F(ActionTest, AnimateShowsEachFrameAtItsBoundaryForEveryLoop) {
  FrameRecorder* recorder = FrameRecorder::create();
  scene->addChild(recorder);
  Animation* animation = Animation::createWithFiles({"a", "b", "c"}, 0.1f, 2);
  // Three files of 0.1 s played twice make 0.6 s, or 36 frames.
  EXPECT_FLOAT_EQ(animation->getDuration(), 0.6f);
  recorder->runAction(Animate::create(animation));
  EXPECT_EQ(framesUntilDone(*this, recorder, 100), 36);
  // A picture changes every 6 frames. The first appears on frame 1, as nothing runs before that,
  // and the second loop starts on 18 without a gap. Frame 36 ends the action and must not show "a"
  // again.
  EXPECT_EQ(recorder->shown, (std::vector<std::string>{"a@1", "b@6", "c@12", "a@18", "b@24", "c@30"}));
}

}  // namespace
