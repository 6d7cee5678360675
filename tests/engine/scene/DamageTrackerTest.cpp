// What the damage tracker finds a frame must draw again: each kind of change damages where it shows (and not the
// unchanged rest), and what it cannot bound, or a buffer too old to bring up to date, makes the frame whole.
// Drawn with the null renderer: the tracker measures draws, it fills no pixels.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/GLView.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// A 200 × 100 point window drawn on 400 × 200 pixels: boxes are in pixels, two a point.
class DamageTrackerTest : public testing_support::TestBase {
protected:
  // A layout of 200 × 100 points at scale 2 on a 400 × 200 viewport. The scene is entered by hand
  // here, since no director runs it, and TearDown makes the matching exit.
  void SetUp() override {
    layout.winSize = Size(200, 100);
    layout.visibleSize = layout.winSize;
    layout.scaleX = layout.scaleY = 2;
    layout.viewport = Rect(0, 0, 400, 200);
    scene = Scene::create();
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
    mover = addSprite(Vec2(40, 50), 0);
    still = addSprite(Vec2(170, 20), 0);
    // Two frames: the first is whole (nothing known), the second finds nothing changed. The cases below then change
    // the scene one after another: the mover is at (60, 50) after the move.
    collect();
    collect();
  }
  // Exits the scene and drops this reference to it before the base class clears up, so the tests
  // must not use `mover` or `still` after this.
  void TearDown() override {
    scene->onExit();
    scene = nullptr;
    TestBase::TearDown();
  }

  // Adds a 10 × 10 sprite centred on `at`, to the scene when no parent is given. Each call makes
  // its own texture, so changing one sprite's pixels leaves the others as they were.
  Sprite* addSprite(const Vec2& at, int z, Node* parent = nullptr) {
    Image image;
    EXPECT_TRUE(image.initWithColor(10, 10, Color4B(200, 100, 50, 255)));
    Sprite* sprite = Sprite::createWithTexture(Texture2D::createWithImage(image));
    sprite->setPosition(at);
    (parent ? parent : scene.get())->addChild(sprite, z);
    return sprite;
  }

  DamageTracker& tracker() { return *Director::getInstance()->getDamageTracker(); }
  // One call stands for one frame: it tells the tracker what the scene shows now, to be compared
  // with earlier calls.
  void collect(bool sceneChanged = false) { tracker().collect(scene.get(), &renderer, layout, sceneChanged); }

  // The pixels of a world rectangle, as the boxes hold them.
  static Rect pixels(const Rect& world) {
    // Doubles origin and size alike: the point box (35, 45, 10, 10) becomes the pixel box (70, 90,
    // 20, 20).
    return Rect(world.origin.x * 2, world.origin.y * 2, world.size.width * 2, world.size.height * 2);
  }
  // Several boxes may cover the rectangle between them. A 10 × 10 point rectangle is sampled at 20
  // × 20 pixel centres, and one centre outside every box is enough to fail.
  static bool covered(const std::vector<Rect>& boxes, const Rect& world) {
    const Rect p = pixels(world);
    // Sampled at pixel centres: every one must be inside some box.
    for (float y = p.getMinY() + 0.5f; y < p.getMaxY(); y += 1) {
      for (float x = p.getMinX() + 0.5f; x < p.getMaxX(); x += 1) {
        bool in = false;
        for (const Rect& b : boxes) in = in || b.containsPoint(Vec2(x, y));
        if (!in) return false;
      }
    }
    return true;
  }
  // The comparisons are strict, so a box that only shares an edge with the rectangle does not
  // touch it.
  static bool touched(const std::vector<Rect>& boxes, const Rect& world) {
    const Rect p = pixels(world);
    for (const Rect& b : boxes) {
      if (b.getMinX() < p.getMaxX() && p.getMinX() < b.getMaxX() && b.getMinY() < p.getMaxY() &&
          p.getMinY() < b.getMaxY()) {
        return true;
      }
    }
    return false;
  }

  ResolutionLayout layout;
  NullRenderer renderer;
  RefPtr<Scene> scene;
  Sprite* mover = nullptr;
  Sprite* still = nullptr;
};

// The cases share one scene and build on each other: each expected box assumes the changes before
// it, so they cannot be reordered freely.
TEST_F(DamageTrackerTest, EachChangeDamagesWhereItShowsAndNothingElse) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Rect> mustCover;  // world points
  };
  // Set by "a new node" and used by "a node taken out", which must therefore come later.
  Sprite* extra = nullptr;
  const std::vector<Case> cases = {
      {"nothing changes", [] {}, {}},
      {"a move", [&] { mover->setPosition(60, 50); }, {Rect(35, 45, 10, 10), Rect(55, 45, 10, 10)}},
      {"a new opacity", [&] { mover->setOpacity(90); }, {Rect(55, 45, 10, 10)}},
      {"a new tint", [&] { mover->setColor(Color3B(10, 200, 30)); }, {Rect(55, 45, 10, 10)}},
      {"new pixels in the same texture",
       [&] {
         Image image;
         ASSERT_TRUE(image.initWithColor(10, 10, Color4B(0, 0, 255, 255)));
         ASSERT_TRUE(mover->getTexture()->updateWithImage(image));
       },
       {Rect(55, 45, 10, 10)}},
      {"hidden", [&] { mover->setVisible(false); }, {Rect(55, 45, 10, 10)}},
      {"shown again", [&] { mover->setVisible(true); }, {Rect(55, 45, 10, 10)}},
      {"a new node", [&] { extra = addSprite(Vec2(100, 60), 0); }, {Rect(95, 55, 10, 10)}},
      {"a node taken out", [&] { extra->removeFromParent(); }, {Rect(95, 55, 10, 10)}},
      {"a parent that moves",
       [&] {
         RefPtr<Node> parent(Node::create());
         // Held across the move, so that leaving the old parent cannot destroy the sprite before
         // the new one takes it.
         mover->retain();
         mover->removeFromParent();
         parent->addChild(mover);
         mover->release();
         scene->addChild(parent.get());
         // Only the parent's position changes. The mover keeps (60, 50) of its own but now shows
         // at (60, 70), so both its old and its new box must be damaged.
         parent->setPosition(0, 20);
       },
       {Rect(55, 45, 10, 10), Rect(55, 65, 10, 10)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    collect();
    std::vector<Rect> boxes;
    // Age 1 means the buffer holds the frame just before the one collected last.
    ASSERT_TRUE(tracker().damageFor(1, &boxes)) << "a small change redraws in part";
    // With no change the answer is still a partial redraw, but with no boxes at all.
    if (c.mustCover.empty()) {
      EXPECT_TRUE(boxes.empty());
    }
    for (const Rect& r : c.mustCover) EXPECT_TRUE(covered(boxes, r));
    EXPECT_FALSE(touched(boxes, still->getBoundingBox())) << "the sprite that did not change is not drawn again";
  }
}

TEST_F(DamageTrackerTest, DrawingOrderChangesDamageOnlyWhereTheNodesOverlap) {
  // Covers x 40 to 50 and y 47 to 57, while the mover covers 35 to 45 and 45 to 55. They share x
  // 40 to 45 and y 47 to 55, the 5 × 8 rectangle checked below.
  Sprite* over = addSprite(Vec2(45, 52), 1);
  collect();
  // A second, unchanged frame, so that the new sprite's arrival is not mixed with the reordering.
  collect();
  over->setLocalZOrder(-1);
  collect();
  std::vector<Rect> boxes;
  ASSERT_TRUE(tracker().damageFor(1, &boxes));
  EXPECT_TRUE(covered(boxes, Rect(40, 47, 5, 8))) << "where the two overlap";
  EXPECT_FALSE(touched(boxes, still->getBoundingBox()));
}

TEST_F(DamageTrackerTest, ARenderTextureDamagesOnlyWhatWasDrawnIntoIt) {
  RenderTexture* mask = RenderTexture::create(200, 100);
  ASSERT_NE(mask, nullptr);
  mask->setRenderer(&renderer);
  // With the anchor at the corner, a point in the target is the same point in the scene, so the
  // stamp's place can be checked directly.
  mask->setAnchorPoint(Vec2(0, 0));
  scene->addChild(mask);
  collect();
  collect();
  // A 6 × 6 stamp drawn between frames, as a touch move draws the cut.
  RefPtr<DrawNode> stamp(DrawNode::create());
  stamp->drawSolidRect(Vec2(0, 0), Vec2(6, 6), Color4F(1, 1, 1, 1));
  stamp->setPosition(120, 70);
  // The stamp is never a child of the scene: the tracker can learn of it only through the target
  // it is drawn into.
  mask->begin();
  stamp->visit(&renderer, AffineTransform::identity(), 0);
  mask->end();
  collect();
  std::vector<Rect> boxes;
  ASSERT_TRUE(tracker().damageFor(1, &boxes));
  EXPECT_TRUE(covered(boxes, Rect(120, 70, 6, 6)));
  float area = 0;
  for (const Rect& b : boxes) area += b.size.width * b.size.height;
  // The stamp is 12 × 12 = 144 pixels, the whole target 400 × 200 = 80000; the limit leaves room
  // for a margin only.
  EXPECT_LT(area, 400.0f) << "the stamp's pixels and a margin, not the whole target";
  collect();
  // The same vector is passed again, so the call must also clear what the last one left in it.
  ASSERT_TRUE(tracker().damageFor(1, &boxes));
  EXPECT_TRUE(boxes.empty()) << "the change is reported once";
}

TEST_F(DamageTrackerTest, WhatCannotBeBoundedOrIsTooOldDrawsTheFrameWhole) {
  struct Case {
    const char* name;
    // Unlike the first table, each change here collects its own frames, because the cases differ
    // in how many they need and with which arguments.
    std::function<void()> change;
    int age;
  };
  const std::vector<Case> cases = {
      {"a new scene", [&] { collect(true); }, 1},
      {"a new layout",
       [&] {
         // The window keeps its 200 × 100 points but now maps to 300 × 150 pixels, 1.5 a point, so
         // everything lands on other pixels.
         layout.viewport = Rect(0, 0, 300, 150);
         layout.scaleX = layout.scaleY = 1.5f;
         collect();
       },
       1},
      {"most of the window changes",
       [&] {
         // The 10 point sprite grows to 300 points, larger than the window both ways.
         mover->setScale(30);
         collect();
       },
       1},
      {"a clipping node turned inside out",
       [&] {
         auto* clip = ClippingNode::create(DrawNode::create());
         static_cast<DrawNode*>(clip->getStencil())->drawSolidRect(Vec2(0, 0), Vec2(5, 5), Color4F(1, 1, 1, 1));
         addSprite(Vec2(20, 20), 0, clip);
         scene->addChild(clip);
         collect();
         collect();
         // The two frames before this let the new clip settle, leaving the inversion as the only
         // change in the last frame.
         clip->setInverted(true);
         collect();
       },
       1},
      {"an unknown buffer age", [&] { collect(); }, 0},
      {"a buffer older than the history", [&] { collect(); }, DamageTracker::HISTORY + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    std::vector<Rect> boxes;
    EXPECT_FALSE(tracker().damageFor(c.age, &boxes));
    // The history is whole up to here: settle before the next case.
    collect();
    collect();
    collect();
    collect();
    // Undoes the scale of "most of the window changes" and does nothing after the other cases.
    mover->setScale(1);
    // Runs HISTORY + 1 unchanged frames, so that a later case gets its answer from its own change
    // and not from a whole frame left by an earlier one.
    for (int i = 0; i <= DamageTracker::HISTORY; ++i) collect();
  }
}

// Two frames move one sprite each. Age 1 needs only the second move; age 2 needs both, so the old
// and new places of both sprites.
TEST_F(DamageTrackerTest, AnOlderBufferGetsTheDamageOfEveryFrameSinceItWasDrawn) {
  mover->setPosition(60, 50);
  collect();
  still->setPosition(170, 80);
  collect();
  std::vector<Rect> one, two;
  ASSERT_TRUE(tracker().damageFor(1, &one));
  ASSERT_TRUE(tracker().damageFor(2, &two));
  EXPECT_FALSE(covered(one, Rect(35, 45, 10, 10))) << "the last frame did not move the first sprite";
  EXPECT_TRUE(covered(two, Rect(35, 45, 10, 10)));
  EXPECT_TRUE(covered(two, Rect(55, 45, 10, 10)));
  EXPECT_TRUE(covered(two, Rect(165, 15, 10, 10)));
  EXPECT_TRUE(covered(two, Rect(165, 75, 10, 10)));
}

}  // namespace
}  // namespace engine
