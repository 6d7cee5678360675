// The skeleton node: loading through files, listeners that remove the node, the Director driving it, and the
// quads it submits to the renderer (positions, texture coordinates, colours, batching).

#include <gtest/gtest.h>

#include <memory>

#include "TestBase.h"
#include "engine/VertexRecorder.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonFixture.h"

using namespace engine;
using namespace engine::skeleton;

namespace {

// Released after each test: the objects they create and every singleton they touch.
class SkeletonNode : public testing_support::TestBase {};

using RecordingRenderer = engine::testing::VertexRecorder;

class LogLines {
public:
  LogLines() {
    log::setSink([this](log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~LogLines() { log::setSink({}); }
  std::vector<std::string> lines;
};

RefPtr<SkeletonAnimation> loadArm() {
  return RefPtr<SkeletonAnimation>(
      SkeletonAnimation::createWithJsonFile(skeletonFixture("arm.json"), skeletonFixture("arm.atlas"), 1.0f));
}

// Draws the node with its node-to-world transform, as a visit would, in one frame.
Renderer::Stats drawOnce(SkeletonAnimation* node, RecordingRenderer& renderer) {
  renderer.beginFrame(Size(720, 1280), Rect(0, 0, 720, 1280));
  node->draw(&renderer, node->getNodeToWorldTransform(), 0);
  renderer.endFrame();
  return renderer.getFrameStats();
}

}  // namespace

TEST_F(SkeletonNode, MissingOrBrokenFilesGiveNullWithOneLogLine) {
  struct Case {
    const char* name;
    std::string json;
    std::string atlas;
  };
  const Case cases[] = {
      {"missing json", skeletonFixture("none.json"), skeletonFixture("arm.atlas")},
      {"missing atlas", skeletonFixture("arm.json"), skeletonFixture("none.atlas")},
      {"broken json", skeletonFixture("broken.json"), skeletonFixture("arm.atlas")},
      {"atlas given as the skeleton", skeletonFixture("arm.json"), skeletonFixture("arm.json")},
  };
  for (const Case& c : cases) {
    LogLines log;
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1.0f), nullptr) << c.name;
    EXPECT_EQ(log.lines.size(), 1u) << c.name;
  }
  AutoreleasePool::getInstance()->clear();
}

TEST_F(SkeletonNode, DurationsAndUnknownAnimations) {
  auto node = loadArm();
  ASSERT_TRUE(node);
  EXPECT_FLOAT_EQ(node->getAnimationDuration("run"), 1.0f);
  EXPECT_FLOAT_EQ(node->getAnimationDuration("wave"), 0.5f);
  EXPECT_FLOAT_EQ(node->getAnimationDuration("nothing"), 0.0f);
  LogLines log;
  EXPECT_EQ(node->setAnimation(0, "nothing", false), nullptr);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(SkeletonNode, InitializeHookRunsAfterLoading) {
  struct Hooked : SkeletonAnimation {
    int slotsSeen = -1;
    void initialize() override { slotsSeen = int(getSkeleton()->getSlots().size()); }
  };
  RefPtr<Hooked> node(new Hooked());
  node->release();  // the RefPtr holds the only reference
  ASSERT_TRUE(node->initWithJsonFile(skeletonFixture("arm.json"), skeletonFixture("arm.atlas"), 1.0f));
  EXPECT_EQ(node->slotsSeen, 2);
}

TEST_F(SkeletonNode, DrawsEveryShownSlotInOneBatchPerPage) {
  auto node = loadArm();
  ASSERT_TRUE(node);
  node->setPosition(300, 400);
  node->setColor(Color3B(255, 128, 0));
  node->setOpacity(128);

  RecordingRenderer renderer;
  Renderer::Stats stats = drawOnce(node.get(), renderer);
  EXPECT_EQ(stats.drawCalls, 1u);
  EXPECT_EQ(stats.quads, 2u);
  ASSERT_EQ(renderer.vertices.size(), 8u);
  const Texture2D* page = node->getSkeletonData()->getAtlas().getPages()[0].texture.get();
  EXPECT_EQ(renderer.batchTextures[0], page);

  // The body's block (40 × 20 at (0, 10) on the root), moved by the node: bl, br, tl, tr.
  const V2F_C4B_T2F* body = renderer.vertices.data();
  EXPECT_TRUE(body[0].vertices.fuzzyEquals(Vec2(280, 400), 1e-3f));
  EXPECT_TRUE(body[3].vertices.fuzzyEquals(Vec2(320, 420), 1e-3f));
  // The block is the left half of the page; v = 0 is the image's top row, which is the quad's top.
  EXPECT_FLOAT_EQ(body[0].texCoords.u, 0.0f);
  EXPECT_FLOAT_EQ(body[0].texCoords.v, 1.0f);
  EXPECT_FLOAT_EQ(body[3].texCoords.u, 0.5f);
  EXPECT_FLOAT_EQ(body[3].texCoords.v, 0.0f);
  // Slot colour (white) × node colour, at the node's opacity, premultiplied.
  EXPECT_EQ(body[0].colors, premultiplied(Color4B(255, 128, 0, 128)));
  // The hand's slot colour ff808080 multiplies too: green 128 × 128 / 255 and alpha 128 × 128 / 255.
  EXPECT_EQ(renderer.vertices[4].colors, premultiplied(Color4B(255, 64, 0, 64)));
  EXPECT_TRUE(renderer.vertices[4].vertices.fuzzyEquals(Vec2(410, 440), 1e-3f));
}

TEST_F(SkeletonNode, FirstPoseAppearsOnUpdateZeroAndHiddenSlotsAreSkipped) {
  auto node = loadArm();
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->setAnimation(0, "run", false));
  node->update(0);
  RecordingRenderer renderer;
  // At time 0 the hand is fully transparent, so only the body is drawn.
  EXPECT_EQ(drawOnce(node.get(), renderer).quads, 1u);

  // After 0.6 s the hand's attachment is keyed off and the draw order puts the hand first.
  node->update(0.6f);
  RecordingRenderer later;
  EXPECT_EQ(drawOnce(node.get(), later).quads, 1u);
  EXPECT_NEAR(node->getSkeleton()->getBones()[1].x, 220, 1e-3);
}

TEST_F(SkeletonNode, BoundingBoxIsTheSetupPoseInTheParentSpace) {
  auto node = loadArm();
  ASSERT_TRUE(node);
  node->setPosition(10, 20);
  node->setScale(2);
  node->setAnimation(0, "run", false);
  node->update(1.0f);  // the animation moves the arm far away; the box stays the setup pose's
  Rect box = node->getBoundingBox();
  EXPECT_TRUE(box.equals(Rect(-30, 20, 260, 120)))
      << box.origin.x << "," << box.origin.y << " " << box.size.width << "x" << box.size.height;
}

TEST_F(SkeletonNode, CompleteListenerMayRemoveTheNodeFromItsParent) {
  // The page texture stays in the texture cache: load it before counting.
  ASSERT_TRUE(loadArm());
  AutoreleasePool::getInstance()->clear();
  long before = Ref::liveCount();
  {
    RefPtr<Node> parent(Node::create());
    auto* node = SkeletonAnimation::createWithJsonFile(skeletonFixture("arm.json"), skeletonFixture("arm.atlas"));
    ASSERT_TRUE(node);
    parent->addChild(node);
    AutoreleasePool::getInstance()->clear();  // the parent now holds the only reference
    std::vector<std::string> calls;
    TrackEntry* entry = node->setAnimation(0, "wave", false);
    entry->setCompleteListener([&](TrackEntry*) {
      calls.push_back("complete");
      node->removeFromParent();
    });
    entry->setEndListener([&](TrackEntry*) { calls.push_back("end"); });
    node->setEndListener([&](TrackEntry*) { calls.push_back("node-end"); });
    node->update(0.5f);  // must pose the skeleton safely after the listener let go of the node
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // The node went away when update returned; its entry ended with it.
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "end", "node-end"}));
  }
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(SkeletonNode, TheDirectorDrivesARunningNode) {
  auto* director = Director::getInstance();
  RefPtr<Scene> scene(Scene::create());
  auto node = loadArm();
  ASSERT_TRUE(node);
  int completes = 0;
  node->setCompleteListener([&](TrackEntry*) { ++completes; });
  node->setAnimation(0, "wave", true);
  scene->addChild(node.get());
  director->runWithScene(scene.get());
  for (int frame = 0; frame < 61; ++frame) director->mainLoop(1.0f / 60.0f);
  // One second of a 0.5 s loop: two loops finished (the first frame may only start the scene).
  EXPECT_GE(completes, 1);
  EXPECT_LE(completes, 2);
  EXPECT_GT(node->getCurrent()->getTrackTime(), 0.9f);
}
