// Partial redraw on offscreen GL: a frame that redraws only the damaged boxes over the last frame's picture must
// give the picture a whole frame gives, pixel for pixel, with clipping, opaque and translucent layers, a cut mask
// drawn between frames, and draws spanning several boxes (kept to them by the damage stencil bit). Each frame is
// swapped before the next is drawn over it: the pbuffer keeps its picture across a swap, which the offscreen view
// relies on when it says its buffer holds the last frame.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/GLView.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

class PartialRedrawTest : public testing_support::TestBase {};

RefPtr<Texture2D> patternTexture(int w, int h, uint8_t alpha) {
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image.setPixel(x, y, Color4B(uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x ^ y) & 0xff), alpha));
    }
  }
  return RefPtr<Texture2D>(Texture2D::createWithImage(image));
}

Sprite* addSprite(Node* parent, Texture2D* texture, const Vec2& at, int z = 0) {
  Sprite* sprite = Sprite::createWithTexture(texture);
  sprite->setPosition(at);
  parent->addChild(sprite, z);
  return sprite;
}

TEST_F(PartialRedrawTest, APartialFrameOverTheLastOneIsTheWholeFrame) {
  auto* gl = testing::offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  const float side = float(testing::OffscreenGL::WIDTH);
  ResolutionLayout layout;
  layout.winSize = layout.visibleSize = Size(side, side);
  layout.viewport = Rect(0, 0, side, side);

  RefPtr<Scene> scene(Scene::create());
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  RefPtr<Texture2D> opaque = patternTexture(64, 64, 255);
  RefPtr<Texture2D> translucent = patternTexture(40, 30, 150);
  Sprite* background = addSprite(scene.get(), opaque.get(), Vec2(side / 2, side / 2), -1);
  background->setScale(side / 64);
  // A translucent layer over most of the window, clipped by a cut mask that stamps erase from.
  RenderTexture* mask = RenderTexture::create(int(side), int(side));
  ASSERT_NE(mask, nullptr);
  mask->setRenderer(&r);
  mask->setAnchorPoint(Vec2(0, 0));
  mask->clear(0, 0, 0, 0);
  ClippingNode* clip = ClippingNode::create(mask);
  clip->setInverted(true);
  clip->setAlphaThreshold(0);
  scene->addChild(clip);
  Sprite* layer = addSprite(clip, translucent.get(), Vec2(side / 2, side / 2 + 10));
  layer->setScale(5.5f);
  // Two movers far apart, so the damage is two boxes and the background and the layer span both.
  Sprite* left = addSprite(scene.get(), translucent.get(), Vec2(30, 40), 2);
  Sprite* right = addSprite(scene.get(), opaque.get(), Vec2(220, 200), 2);
  right->setScale(0.4f);
  // A still sprite reaching from the left mover's box into the undamaged middle: a draw spanning both boxes must
  // not repaint the middle over it.
  Sprite* still = addSprite(scene.get(), opaque.get(), Vec2(95, 75), 1);
  still->setScaleX(2.2f);
  RefPtr<DrawNode> stamp(DrawNode::create());
  stamp->drawSolidRect(Vec2(0, 0), Vec2(9, 9), Color4F(1, 1, 1, 1));

  DamageTracker& tracker = *Director::getInstance()->getDamageTracker();
  std::vector<Rect> boxes;
  int spanningFrames = 0;
  for (int frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    left->setPosition(30 + 3.3f * float(frame), 40 + 1.7f * float(frame));
    right->setRotation(11.0f * float(frame));
    mask->begin();
    stamp->setPosition(100 + 7.0f * float(frame), 150);
    stamp->visit(&r, AffineTransform::identity(), 0);
    mask->end();
    tracker.collect(scene.get(), &r, layout, false);
    const bool partial = frame > 0 && tracker.damageFor(1, &boxes);
    if (frame > 0) {
      ASSERT_TRUE(partial) << "small moves redraw in part";
    }
    Image inPart;
    if (partial) {
      spanningFrames += boxes.size() > 1 ? 1 : 0;
      r.beginFrame(layout.winSize, layout.viewport, boxes.data(), boxes.size());
      scene->visit(&r, AffineTransform::identity(), 0);
      inPart = testing::readFrame(r);
      r.endFrame();
    }
    r.beginFrame(layout.winSize, layout.viewport);
    scene->visit(&r, AffineTransform::identity(), 0);
    const Image whole = testing::readFrame(r);
    r.endFrame();
    gl->context->swapBuffers();
    if (partial) {
      EXPECT_EQ(testing::differingPixels(inPart, whole), 0u);
    }
  }
  EXPECT_GT(spanningFrames, 0) << "some frames had draws spanning several damaged boxes";
  scene->onExit();
}

}  // namespace
}  // namespace engine
