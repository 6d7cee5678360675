// Pose maths: world transforms down the bone chain, attachment corners, and keyed timelines sampled over time;
// the animation state's complete and end notifications, recorded in order.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonFixture.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

class SkeletonPose : public ::testing::Test {
protected:
  void SetUp() override {
    std::ifstream in(skeletonFixture("arm.json"));
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    data = SkeletonData::parse(text.str(), Atlas::parse(kFixtureAtlasText, "", false, &error), 1.0f, &error);
    ASSERT_TRUE(data) << error;
    skeleton = std::make_unique<Skeleton>(*data);
  }

  Vec2 boneOrigin(int bone) const { return skeleton->getBones()[size_t(bone)].world.apply(Vec2()); }

  void pose(const char* animation, float time) {
    skeleton->setToSetupPose();
    data->findAnimation(animation)->apply(*skeleton, time);
    skeleton->updateWorldTransform();
  }

  std::unique_ptr<SkeletonData> data;
  std::unique_ptr<Skeleton> skeleton;
};

void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

}  // namespace

TEST_F(SkeletonPose, SetupPoseChainsParentTransforms) {
  // The arm turns 90° counter-clockwise, so the hand's 50 along the arm's x axis points up.
  expectNear(boneOrigin(1), Vec2(100, 0), "arm");
  expectNear(boneOrigin(2), Vec2(100, 50), "hand");

  Vec2 corners[4];
  ASSERT_TRUE(skeleton->getAttachmentCorners(1, corners));
  // The 10 × 10 dot, doubled by the hand's scale and turned with the arm.
  expectNear(corners[0], Vec2(110, 40), "bottom-left");
  expectNear(corners[1], Vec2(110, 60), "bottom-right");
  expectNear(corners[2], Vec2(90, 40), "top-left");
  expectNear(corners[3], Vec2(90, 60), "top-right");

  ASSERT_TRUE(skeleton->getAttachmentCorners(0, corners));
  expectNear(corners[0], Vec2(-20, 0), "body bottom-left");
  expectNear(corners[3], Vec2(20, 20), "body top-right");

  Rect bounds = skeleton->getBounds();
  EXPECT_TRUE(bounds.equals(Rect(-20, 0, 130, 60)))
      << bounds.origin.x << "," << bounds.origin.y << " " << bounds.size.width << "x" << bounds.size.height;
}

TEST_F(SkeletonPose, BoneTimelinesOffsetTheSetupPose) {
  struct Case {
    float time;
    float armX, armY, armRotation, handScaleX, handScaleY;
  };
  // Translate is linear from (0, 0) to (200, -100); rotate is linear to 30 at 0.5, then held (stepped) until
  // the key at 1.0; scale keys start at 0.25 (held before) and end at 0.75 (held after).
  const Case cases[] = {
      {0.0f, 100, 0, 90, 2, 2},     {0.25f, 150, -25, 105, 2, 2}, {0.5f, 200, -50, 120, 4, 1.5f},
      {0.75f, 250, -75, 120, 6, 1}, {0.99f, 298, -99, 120, 6, 1}, {1.0f, 300, -100, 180, 6, 1},
      {5.0f, 300, -100, 180, 6, 1},
  };
  for (const Case& c : cases) {
    pose("run", c.time);
    const Bone& arm = skeleton->getBones()[1];
    const Bone& hand = skeleton->getBones()[2];
    EXPECT_NEAR(arm.x, c.armX, 1e-3) << "t=" << c.time;
    EXPECT_NEAR(arm.y, c.armY, 1e-3) << "t=" << c.time;
    EXPECT_NEAR(arm.rotation, c.armRotation, 1e-3) << "t=" << c.time;
    EXPECT_NEAR(hand.scaleX, c.handScaleX, 1e-3) << "t=" << c.time;
    EXPECT_NEAR(hand.scaleY, c.handScaleY, 1e-3) << "t=" << c.time;
  }
  // The world transform follows: at 1.0 the arm points left (180°), so the hand sits 50 to its left.
  pose("run", 1.0f);
  expectNear(boneOrigin(2), Vec2(250, -100), "hand at the end");
}

TEST_F(SkeletonPose, SlotTimelinesAndDrawOrder) {
  struct Case {
    float time;
    float handAlpha;
    const char* attachment;  // nullptr = hidden
    std::vector<int> order;
  };
  const Case cases[] = {
      {0.0f, 0.0f, "dot", {0, 1}},      {0.1f, 0.5f, "dot", {0, 1}},   {0.3f, 1.0f, "dot_big", {0, 1}},
      {0.45f, 1.0f, "dot_big", {1, 0}}, {0.6f, 1.0f, nullptr, {1, 0}}, {1.0f, 1.0f, nullptr, {1, 0}},
  };
  for (const Case& c : cases) {
    pose("run", c.time);
    const Slot& hand = skeleton->getSlots()[1];
    EXPECT_NEAR(hand.color.a, c.handAlpha, 1e-3) << "t=" << c.time;
    // The colour key replaces the setup colour (ff808080) rather than multiplying it.
    EXPECT_NEAR(hand.color.g, 1.0f, 1e-3) << "t=" << c.time;
    if (c.attachment) {
      ASSERT_GE(hand.attachment, 0) << "t=" << c.time;
      EXPECT_EQ(data->getSlots()[1].attachments[size_t(hand.attachment)].name, c.attachment) << "t=" << c.time;
    } else {
      EXPECT_EQ(hand.attachment, -1) << "t=" << c.time;
      Vec2 corners[4];
      EXPECT_FALSE(skeleton->getAttachmentCorners(1, corners));
    }
    EXPECT_EQ(skeleton->getDrawOrder(), c.order) << "t=" << c.time;
  }
}

TEST_F(SkeletonPose, SetupPoseUndoesAnAnimation) {
  pose("run", 0.8f);
  skeleton->setToSetupPose();
  skeleton->updateWorldTransform();
  expectNear(boneOrigin(2), Vec2(100, 50), "hand");
  EXPECT_EQ(skeleton->getSlots()[1].attachment, 0);
  EXPECT_NEAR(skeleton->getSlots()[1].color.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(skeleton->getDrawOrder(), (std::vector<int>{0, 1}));
}

// Records listener calls as "complete:run", "end:wave", ...
struct Recorder {
  std::vector<std::string> calls;
  TrackEntry::Listener listener(const std::string& kind) {
    return [this, kind](TrackEntry* entry) { calls.push_back(kind + ":" + entry->getAnimationName()); };
  }
};

TEST_F(SkeletonPose, StateFiresCompleteOnceForAPlayAndPerLoop) {
  struct Case {
    bool loop;
    std::vector<float> steps;
    size_t completes;
  };
  const Case cases[] = {
      {false, {0}, 0},
      {false, {0.5f, 0.49f}, 0},
      {false, {0.5f, 0.5f}, 1},        // exactly the duration
      {false, {0.6f, 0.6f, 5.0f}, 1},  // never again after the end
      {true, {0.9f}, 0},
      {true, {1.0f}, 1},
      {true, {0.6f, 0.6f, 0.6f, 0.6f}, 2},
      {true, {3.5f}, 3},  // one per finished loop, even in one step
  };
  for (const Case& c : cases) {
    AnimationState state(*data);
    Recorder recorder;
    state.setCompleteListener(recorder.listener("complete"));
    TrackEntry* entry = state.setAnimation(0, "run", c.loop);
    ASSERT_TRUE(entry);
    for (float dt : c.steps) state.update(dt);
    EXPECT_EQ(recorder.calls.size(), c.completes) << "loop=" << c.loop << " steps=" << c.steps.size();
  }
}

TEST_F(SkeletonPose, StateEndsAnEntryWhenReplacedClearedOrDestroyed) {
  Recorder recorder;
  {
    AnimationState state(*data);
    state.setEndListener(recorder.listener("node-end"));
    TrackEntry* run = state.setAnimation(0, "run", true);
    run->setEndListener(recorder.listener("end"));
    TrackEntry* wave = state.setAnimation(0, "wave", false);
    ASSERT_TRUE(wave);
    EXPECT_TRUE(run->hasEnded());
    EXPECT_EQ(state.getCurrent(0), wave);
    state.clearTracks();
    EXPECT_EQ(state.getCurrent(0), nullptr);
    state.setAnimation(0, "run", false);
  }
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"end:run", "node-end:run", "node-end:wave", "node-end:run"}));
}

TEST_F(SkeletonPose, ListenerMayReplaceTheTrackThatCallsIt) {
  AnimationState state(*data);
  Recorder recorder;
  state.setCompleteListener(recorder.listener("node-complete"));
  TrackEntry* first = state.setAnimation(0, "wave", true);
  first->setEndListener(recorder.listener("end"));
  first->setCompleteListener([&](TrackEntry* entry) {
    recorder.calls.push_back("complete:" + entry->getAnimationName());
    TrackEntry* next = state.setAnimation(0, "run", false);
    next->setCompleteListener(recorder.listener("complete"));
  });
  // Three loops are due, but the listener replaced the entry on the first: its later loops are not reported,
  // while the one that was still reaches the node-wide listener (holding the ended entry).
  state.update(1.6f);
  state.update(0.5f);
  state.update(0.5f);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"complete:wave", "end:wave", "node-complete:wave", "complete:run",
                                                      "node-complete:run"}));
}

TEST_F(SkeletonPose, StateRefusesUnknownNamesAndOtherTracks) {
  AnimationState state(*data);
  EXPECT_EQ(state.setAnimation(0, "walk", false), nullptr);
  EXPECT_EQ(state.setAnimation(1, "run", false), nullptr);
  EXPECT_EQ(state.getCurrent(0), nullptr);
  // Without an entry the state leaves the pose alone.
  EXPECT_FALSE(state.apply(*skeleton));
}

TEST_F(SkeletonPose, ApplyPosesTheEntryTimeAndHoldsTheEnd) {
  AnimationState state(*data);
  state.setAnimation(0, "run", false);
  state.update(0);
  ASSERT_TRUE(state.apply(*skeleton));
  EXPECT_NEAR(skeleton->getSlots()[1].color.a, 0, 1e-6);  // the first pose, at once
  state.update(3.0f);
  state.apply(*skeleton);
  EXPECT_NEAR(skeleton->getBones()[1].rotation, 180, 1e-3);
  EXPECT_FLOAT_EQ(state.getCurrent(0)->getAnimationTime(), 1.0f);

  state.setAnimation(0, "run", true);
  state.update(1.25f);
  EXPECT_NEAR(state.getCurrent(0)->getAnimationTime(), 0.25f, 1e-5);
}
