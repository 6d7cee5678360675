// The skeleton node drawn with the OpenGL ES 2 renderer offscreen: each slot's region lands where the pose puts
// it, in the page's colours tinted by the slot colour.

#include <gtest/gtest.h>

#include "engine/OffscreenGL.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonFixture.h"

using namespace engine;
using namespace engine::skeleton;
using engine::testing::colorNear;
using engine::testing::pixelAt;

TEST(SkeletonDraw, SetupPoseAndAnimatedPoseReachThePixels) {
  auto* gl = engine::testing::offscreenGL();
  ASSERT_TRUE(gl);
  RefPtr<SkeletonAnimation> node(
      SkeletonAnimation::createWithJsonFile(skeletonFixture("arm.json"), skeletonFixture("arm.atlas"), 1.0f));
  ASSERT_TRUE(node);
  node->setPosition(40, 40);

  engine::testing::beginTestFrame(*gl->renderer);
  gl->renderer->clear(Color4F(0, 0, 0, 0));
  node->draw(gl->renderer.get(), node->getNodeToWorldTransform(), 0);
  Image setup = engine::testing::readFrame(*gl->renderer);
  gl->renderer->endFrame();

  // The body's red block spans (20, 40)-(60, 60); the hand's green dot (20 × 20, centred on (140, 90)) is drawn
  // at the slot colour ff808080: green and alpha at half, premultiplied.
  EXPECT_TRUE(colorNear(pixelAt(setup, 40, 50), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(colorNear(pixelAt(setup, 140, 90), Color4B(0, 64, 0, 128)));
  EXPECT_TRUE(colorNear(pixelAt(setup, 100, 90), Color4B(0, 0, 0, 0)));
  EXPECT_TRUE(colorNear(pixelAt(setup, 40, 70), Color4B(0, 0, 0, 0)));

  // At 0.3 s of "run" the hand shows the bigger dot (40 × 40 after the hand's scale) at full colour, carried away
  // by the arm's translate and rotate keys; its centre comes from the posed skeleton.
  node->setAnimation(0, "run", false);
  node->update(0.3f);
  Vec2 corners[4];
  ASSERT_TRUE(node->getSkeleton()->getAttachmentCorners(1, corners));
  Vec2 centre = node->getNodeToWorldTransform().apply((corners[0] + corners[3]) * 0.5f);
  engine::testing::beginTestFrame(*gl->renderer);
  gl->renderer->clear(Color4F(0, 0, 0, 0));
  node->draw(gl->renderer.get(), node->getNodeToWorldTransform(), 0);
  Image animated = engine::testing::readFrame(*gl->renderer);
  gl->renderer->endFrame();
  EXPECT_TRUE(colorNear(pixelAt(animated, int(centre.x), int(centre.y)), Color4B(0, 255, 0, 255)))
      << "at " << centre.x << ", " << centre.y;
  EXPECT_TRUE(colorNear(pixelAt(animated, 140, 90), Color4B(0, 0, 0, 0)));
  AutoreleasePool::getInstance()->clear();
}
