// Drawable nodes drawn on the offscreen GL surface and read back: tint and opacity, colour layers, shapes batched
// into a render texture, progress displays, 9-slice images and layout backgrounds.

#include <gtest/gtest.h>

#include <vector>

#include "TestBase.h"
#include "engine/NodeTestSupport.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class SpriteDraw : public testing_support::TestBase {};
// These tests check size and texture without drawing.
class SpriteState : public testing_support::TestBase {};
class LayerColorDraw : public testing_support::TestBase {};
// These tests check what reaches the renderer by its triangle and draw call counts, the first of
// them also by pixels.
class DrawNodeStamps : public testing_support::TestBase {};
class ProgressTimerDraw : public testing_support::TestBase {};
class ProgressTimerState : public testing_support::TestBase {};
class ImageViewSlice : public testing_support::TestBase {};
class LayoutBackground : public testing_support::TestBase {};

using testing::colorNear;
using testing::drawOffscreen;
using testing::pixelAt;
using testing::writePng;
using testing::writeSolidPng;

// The caller's pointer owns the root, so the root outlives the drawOffscreen call it is lent to.
RefPtr<Node> makeRoot() { return RefPtr<Node>(Node::create()); }

TEST_F(SpriteDraw, TintAndOpacityReachThePixelsPremultiplied) {
  auto root = makeRoot();
  Sprite* sprite = Sprite::create(writeSolidPng("white16.png", 16, 16, Color4B(255, 255, 255, 255)));
  ASSERT_NE(sprite, nullptr);
  sprite->setAnchorPoint(Vec2(0, 0));
  sprite->setPosition(10, 10);
  sprite->setColor(Color3B(255, 0, 0));
  sprite->setOpacity(128);
  root->addChild(sprite);
  Image frame = drawOffscreen(root.get());
  // White tinted red at opacity 128 gives 255 × 128 / 255 = 128 in the red channel as well as in
  // alpha. Without premultiplication red would read 255.
  EXPECT_TRUE(colorNear(pixelAt(frame, 15, 15), Color4B(128, 0, 0, 128)));
  // The sprite covers x 10 to 25, so 9 and 26 are the nearest columns outside it, and they must be
  // exactly clear.
  EXPECT_TRUE(colorNear(pixelAt(frame, 9, 15), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 26, 15), Color4B(0, 0, 0, 0), 0));
}

TEST_F(SpriteDraw, ParentOpacityCascadesToChildAtHalfAlpha) {
  auto root = makeRoot();
  Node* parent = Node::create();
  parent->setCascadeOpacityEnabled(true);
  // The opacity is set on the parent alone, so the alpha of 128 read from the child can come only
  // through the cascade.
  parent->setOpacity(128);
  Sprite* child = Sprite::create(writeSolidPng("white16.png", 16, 16, Color4B(255, 255, 255, 255)));
  child->setAnchorPoint(Vec2(0, 0));
  child->setPosition(40, 40);
  parent->addChild(child);
  root->addChild(parent);
  Image frame = drawOffscreen(root.get());
  EXPECT_TRUE(colorNear(pixelAt(frame, 48, 48), Color4B(128, 128, 128, 128)));
}

TEST_F(SpriteDraw, FlippedXMirrorsTheImage) {
  // Left half red, right half blue.
  const std::string file = writePng(
      "halves.png", 8, 8, [](int x, int) { return x < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255); });
  struct Case {
    bool flipped;
    Color4B left, right;
  };
  const Case cases[] = {{false, Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)},
                        {true, Color4B(0, 0, 255, 255), Color4B(255, 0, 0, 255)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flipped ? "flipped" : "not flipped");
    auto root = makeRoot();
    Sprite* sprite = Sprite::create(file);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(4);  // 32 × 32 points
    sprite->setFlippedX(c.flipped);
    root->addChild(sprite);
    Image frame = drawOffscreen(root.get());
    // At scale 4, x 4 and x 28 fall on image columns 1 and 7, well away from the colour change at
    // x 16, where filtering could mix the halves.
    EXPECT_TRUE(colorNear(pixelAt(frame, 4, 16), c.left));
    EXPECT_TRUE(colorNear(pixelAt(frame, 28, 16), c.right));
  }
}

TEST_F(SpriteState, SetTextureAndAnimationFrameChangeImageAndSize) {
  const std::string small = writeSolidPng("small.png", 10, 20, Color4B(255, 255, 255, 255));
  const std::string large = writeSolidPng("large.png", 30, 40, Color4B(255, 255, 255, 255));
  RefPtr<Sprite> sprite(Sprite::create(small));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
  sprite->setTexture(large);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 40));
  AnimationFrame frame;
  frame.file = small;
  // A frame that names a file replaces the texture and the content size together, just as
  // setTexture does.
  sprite->setAnimationFrame(frame);
  EXPECT_EQ(sprite->getContentSize(), Size(10, 20));
  // The texture's own width shows that the image was changed, not only the node's size.
  EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 10);
}

class SpriteAnimation : public testing::SceneFixture {};

TEST_F(SpriteAnimation, AnimateShowsEachFrameImage) {
  // The two images differ in size, so the frame on show can be told from the content size without
  // drawing.
  const std::vector<std::string> files = {writeSolidPng("frame-a.png", 10, 10, Color4B(255, 0, 0, 255)),
                                          writeSolidPng("frame-b.png", 20, 12, Color4B(0, 255, 0, 255))};
  Sprite* sprite = Sprite::create(files[0]);
  scene->addChild(sprite);
  sprite->runAction(Animate::create(Animation::createWithFiles(files, 0.1f)));
  frames(3);  // 0.05 s: the first frame
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
  // The steps add up: 3 + 6 = 9 steps of 1/60 s are 0.15 s. Both checks fall midway through a 0.1
  // s frame, so rounding in the clock cannot move them across a change.
  frames(6);  // 0.15 s: the second frame
  EXPECT_EQ(sprite->getContentSize(), Size(20, 12));
}

TEST_F(SpriteState, MissingFileShowsThePlaceholderNotNull) {
  RefPtr<Sprite> sprite(Sprite::create("images/does-not-exist.png"));
  // Callers can use the sprite without a null check even when its image is missing: it has a
  // texture and a width above zero.
  ASSERT_NE(sprite.get(), nullptr);
  ASSERT_NE(sprite->getTexture(), nullptr);
  EXPECT_GT(sprite->getContentSize().width, 0);
}

TEST_F(LayerColorDraw, FillsItsContentSizeWithColourTimesOpacity) {
  auto root = makeRoot();
  LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 102), 50, 30);
  layer->setPosition(100, 100);
  root->addChild(layer);
  Image frame = drawOffscreen(root.get());
  // Blue is premultiplied by the colour's alpha: 255 × 102 / 255 = 102.
  EXPECT_TRUE(colorNear(pixelAt(frame, 100, 100), Color4B(0, 0, 102, 102)));
  // The layer covers x 100 to 149 and y 100 to 129, so this is the last pixel inside the far
  // corner; 150 and 130 below are the first ones outside.
  EXPECT_TRUE(colorNear(pixelAt(frame, 149, 129), Color4B(0, 0, 102, 102)));
  EXPECT_TRUE(colorNear(pixelAt(frame, 150, 110), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 120, 130), Color4B(0, 0, 0, 0), 0));
}

TEST_F(DrawNodeStamps, ManyThrowAwayNodesInOneRenderTextureAreOneDrawCall) {
  auto* gl = testing::offscreenGL();
  ASSERT_NE(gl, nullptr);
  RefPtr<RenderTexture> mask(RenderTexture::create(128, 128));
  ASSERT_NE(mask.get(), nullptr);
  // The mask must draw through the same renderer whose counts are compared, or the stamps would
  // not show up in them.
  mask->setRenderer(gl->renderer.get());
  // The renderer is shared and may already have counts, so only the difference between the two
  // readings is checked.
  const Renderer::Stats before = gl->renderer->getPendingStats();
  mask->begin();
  const int stamps = 20;
  for (int i = 0; i < stamps; ++i) {
    DrawNode* stamp = DrawNode::create();
    const Vec2 at(float(i * 4), 10);
    stamp->drawSolidRect(at, at + Vec2(35, 35), Color4F(1, 1, 1, 1));
    // The stamps have no parent, so each is visited by hand between begin and end. The identity
    // transform makes their points coordinates of the mask itself.
    stamp->visit(gl->renderer.get(), AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
  }
  mask->end();
  const Renderer::Stats after = gl->renderer->getPendingStats();
  // Two triangles for each of the 20 rectangles make 40, all in one call. Anything that broke the
  // batch between two stamps would raise the draw call count.
  EXPECT_EQ(after.drawCalls - before.drawCalls, 1u);
  EXPECT_EQ(after.triangles - before.triangles, unsigned(stamps * 2));

  Image pixels = mask->newImage();
  ASSERT_FALSE(pixels.isEmpty());
  // Row 0 of the image is the top of the target: point (x, y) is row 127 - y.
  EXPECT_TRUE(colorNear(pixels.getPixel(50, 127 - 20), Color4B(255, 255, 255, 255)));
  // The last stamp starts at x 19 × 4 = 76 and is 35 wide, so together they cover x 0 to 111 and y
  // 10 to 45. This point lies above that area and the next one to its right.
  EXPECT_TRUE(colorNear(pixels.getPixel(50, 127 - 60), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixels.getPixel(120, 127 - 20), Color4B(0, 0, 0, 0), 0));
}

TEST_F(DrawNodeStamps, ClearForgetsShapes) {
  RefPtr<DrawNode> node(DrawNode::create());
  node->drawSolidRect(Vec2(0, 0), Vec2(5, 5), Color4F(1, 0, 0, 1));
  // Checked before clear, so that the zero at the end cannot come from a shape that was never
  // added.
  EXPECT_EQ(node->getTriangleCount(), 2u);
  node->clear();
  NullRenderer renderer;
  renderer.beginFrame(Size(64, 64), Rect(0, 0, 64, 64));
  node->visit(&renderer, AffineTransform::identity(), 0);
  renderer.endFrame();
  // The counts are read after endFrame, once the frame is complete.
  EXPECT_EQ(renderer.getFrameStats().triangles, 0u);
}

// A 64 × 64 white image: the progress display's fill shows white where it is filled.
struct ProgressCase {
  const char* name;
  ProgressTimer::Type type;
  float percentage;
  // For a bar, midpoint is the side it grows from and rate the axis it grows along: (1, 0) changes
  // the width only. For the radial type, midpoint is the centre of the sweep.
  Vec2 midpoint, rate;
  std::vector<Vec2> filled, empty;  // points in the display (0..64)
  // Last and with a default, so that only the reversed case has to give it.
  bool reverse = false;
};

TEST_F(ProgressTimerDraw, QuarterFillsTheRightPart) {
  const std::string file = writeSolidPng("white64.png", 64, 64, Color4B(255, 255, 255, 255));
  // The radial fill starts at the top and turns clockwise, or the other way when reversed. Points
  // such as (34, 60) and (30, 60) lie close on either side of the starting line at x 32. A bar at
  // 25 % is 64 / 4 = 16 points wide: from the left it ends between x 14 and x 18, and from the
  // right it begins at x 48.
  const ProgressCase cases[] = {
      {"radial 25 % is the top-right quadrant",
       ProgressTimer::Type::RADIAL,
       25,
       Vec2(0.5f, 0.5f),
       Vec2(1, 1),
       {Vec2(48, 48), Vec2(34, 60), Vec2(60, 34)},
       {Vec2(16, 48), Vec2(16, 16), Vec2(48, 16), Vec2(30, 60)}},
      {"radial 50 % is the right half",
       ProgressTimer::Type::RADIAL,
       50,
       Vec2(0.5f, 0.5f),
       Vec2(1, 1),
       {Vec2(48, 48), Vec2(48, 16)},
       {Vec2(16, 48), Vec2(16, 16)}},
      {"radial 25 % reversed is the top-left quadrant",
       ProgressTimer::Type::RADIAL,
       25,
       Vec2(0.5f, 0.5f),
       Vec2(1, 1),
       {Vec2(16, 48), Vec2(30, 60)},
       {Vec2(48, 48), Vec2(16, 16), Vec2(48, 16)},
       true},
      {"radial 0 % is empty",
       ProgressTimer::Type::RADIAL,
       0,
       Vec2(0.5f, 0.5f),
       Vec2(1, 1),
       {},
       {Vec2(48, 48), Vec2(16, 16)}},
      {"bar 25 % from the left is the left quarter",
       ProgressTimer::Type::BAR,
       25,
       Vec2(0, 0),
       Vec2(1, 0),
       {Vec2(2, 2), Vec2(14, 62), Vec2(8, 32)},
       {Vec2(18, 32), Vec2(40, 32), Vec2(62, 2)}},
      {"bar 25 % from the right",
       ProgressTimer::Type::BAR,
       25,
       Vec2(1, 0),
       Vec2(1, 0),
       {Vec2(60, 32)},
       {Vec2(44, 32), Vec2(4, 32)}},
      {"bar 100 % is whole", ProgressTimer::Type::BAR, 100, Vec2(0, 0), Vec2(1, 0), {Vec2(2, 2), Vec2(62, 62)}, {}},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = makeRoot();
    ProgressTimer* progress = ProgressTimer::create(Sprite::create(file));
    ASSERT_NE(progress, nullptr);
    // The display takes its size from the sprite, and the percentage does not change it.
    EXPECT_EQ(progress->getContentSize(), Size(64, 64));
    progress->setType(c.type);
    progress->setMidpoint(c.midpoint);
    progress->setBarChangeRate(c.rate);
    progress->setPercentage(c.percentage);
    // Set after the percentage, so a change of direction must still take effect on a fill that has
    // already been given.
    progress->setReverseDirection(c.reverse);
    progress->setPosition(100, 100);  // anchor (0.5, 0.5): the display spans 68..132
    root->addChild(progress);
    Image frame = drawOffscreen(root.get());
    // Adding 68 turns a point of the display into a frame pixel: (48, 48) is read at (116, 116).
    for (const Vec2& p : c.filled) {
      EXPECT_TRUE(colorNear(pixelAt(frame, 68 + int(p.x), 68 + int(p.y)), Color4B(255, 255, 255, 255)))
          << "filled at " << p.x << ", " << p.y;
    }
    for (const Vec2& p : c.empty) {
      EXPECT_TRUE(colorNear(pixelAt(frame, 68 + int(p.x), 68 + int(p.y)), Color4B(0, 0, 0, 0), 0))
          << "empty at " << p.x << ", " << p.y;
    }
  }
}

TEST_F(ProgressTimerState, PercentageIsClamped) {
  RefPtr<ProgressTimer> progress(ProgressTimer::create(Sprite::create()));
  // Values outside 0 to 100 move to the nearer end, and values inside keep their fraction.
  const std::pair<float, float> cases[] = {{-5, 0}, {150, 100}, {42.5f, 42.5f}};
  for (auto [given, expected] : cases) {
    progress->setPercentage(given);
    EXPECT_FLOAT_EQ(progress->getPercentage(), expected) << "given " << given;
  }
}

// A 30 × 30 image: 10-pixel red corners, green edges, blue centre.
std::string writeNinePatch() {
  return writePng("nine.png", 30, 30, [](int x, int y) {
    // Columns and rows 0 to 9 and 20 to 29 are the border: both together make a corner, one alone
    // an edge. The pattern is symmetric, so it does not matter whether rows are counted from the
    // top or the bottom.
    const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
    if (edgeX && edgeY) return Color4B(255, 0, 0, 255);
    if (edgeX || edgeY) return Color4B(0, 255, 0, 255);
    return Color4B(0, 0, 255, 255);
  });
}

TEST_F(ImageViewSlice, CornersKeepTheirSizeWhenStretched) {
  auto root = makeRoot();
  ui::ImageView* view = ui::ImageView::create(writeNinePatch());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getContentSize(), Size(30, 30));
  view->setScale9Enabled(true);  // default insets: the middle third
  // This must follow setScale9Enabled, because without it the view keeps its image size. The
  // corners hold their 10 points, so the middle part stretches to 120 - 20 = 100 by 90 - 20 = 70.
  view->setContentSize(Size(120, 90));
  view->setAnchorPoint(Vec2(0, 0));
  view->setPosition(10, 10);
  root->addChild(view);
  Image frame = drawOffscreen(root.get());
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
  // Corners stay 10 points: (10..20) and (120..130) horizontally, (10..20) and (90..100) vertically.
  // (Points are kept a few pixels from the part boundaries, where linear filtering mixes neighbouring texels.)
  EXPECT_TRUE(colorNear(pixelAt(frame, 15, 15), red));
  EXPECT_TRUE(colorNear(pixelAt(frame, 19, 19), red));
  EXPECT_TRUE(colorNear(pixelAt(frame, 121, 91), red));
  EXPECT_TRUE(colorNear(pixelAt(frame, 125, 95), red));
  // This point and the next tell slicing from plain stretching, which would carry the red corner
  // up to x 50 and y 40 and turn both red.
  EXPECT_TRUE(colorNear(pixelAt(frame, 30, 15), green));
  EXPECT_TRUE(colorNear(pixelAt(frame, 15, 30), green));
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 95), green));
  EXPECT_TRUE(colorNear(pixelAt(frame, 70, 55), blue));
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 80), blue));

  // Stretched simply instead, the red corner grows with the image (a third of 120 × 90).
  view->setRenderingType(ui::Scale9Sprite::RenderingType::SIMPLE);
  frame = drawOffscreen(root.get());
  // The point is 30 across and 25 up in the view, which is 7.5 and about 8.3 in the 30-pixel image
  // and so inside the red corner. Sliced, the same point would be blue.
  EXPECT_TRUE(colorNear(pixelAt(frame, 40, 35), red));
}

TEST_F(ImageViewSlice, WithoutScale9TheViewKeepsItsImageSize) {
  RefPtr<ui::ImageView> view(ui::ImageView::create(writeNinePatch()));
  // The view follows its image at first, so this size has no effect.
  view->setContentSize(Size(100, 100));
  EXPECT_EQ(view->getContentSize(), Size(30, 30));
  view->ignoreContentAdaptWithSize(false);
  // The size is given again, now that the view no longer follows its image, and this time it
  // holds.
  view->setContentSize(Size(100, 100));
  EXPECT_EQ(view->getContentSize(), Size(100, 100));
  // The inner renderer must take the new size too, or the picture would not fill the view.
  EXPECT_EQ(view->getVirtualRenderer()->getContentSize(), Size(100, 100));
}

TEST_F(LayoutBackground, OwnOpacityMultipliesWithNodeOpacity) {
  struct Case {
    uint8_t backgroundOpacity, nodeOpacity;
    Color4B expected;  // premultiplied black at the product of both
  };
  // The two opacities multiply as fractions of 255: 204 × 128 / 255 is about 102.
  const Case cases[] = {
      {204, 255, Color4B(0, 0, 0, 204)}, {204, 128, Color4B(0, 0, 0, 102)}, {255, 255, Color4B(0, 0, 0, 255)}};
  for (const Case& c : cases) {
    // Puts both opacities into one number for the failure message: 204 and 128 read as 204128.
    SCOPED_TRACE(int(c.backgroundOpacity) * 1000 + c.nodeOpacity);
    auto root = makeRoot();
    ui::Layout* layout = ui::Layout::create();
    layout->setContentSize(Size(40, 40));
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(0, 0, 0));
    layout->setBackGroundColorOpacity(c.backgroundOpacity);
    layout->setOpacity(c.nodeOpacity);
    root->addChild(layout);
    // Over an opaque white layer, so the alpha shows in the colour too.
    LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 255), 40, 40);
    // The order of -1 puts the white layer behind the layout although it is added later.
    root->addChild(white, -1);
    Image frame = drawOffscreen(root.get());
    // Black with alpha a over white leaves 255 - a in each channel: 51 for 204, 153 for 102 and 0
    // for 255. The result stays opaque because the white layer is.
    const uint8_t shade = uint8_t(255 - c.expected.a);
    EXPECT_TRUE(colorNear(pixelAt(frame, 20, 20), Color4B(shade, shade, shade, 255)));
  }
  // No background type: nothing drawn.
  auto root = makeRoot();
  ui::Layout* layout = ui::Layout::create();
  layout->setContentSize(Size(40, 40));
  // A colour is given but no type, which shows that the colour alone does not switch the
  // background on.
  layout->setBackGroundColor(Color3B(255, 0, 0));
  root->addChild(layout);
  Image frame = drawOffscreen(root.get());
  EXPECT_TRUE(colorNear(pixelAt(frame, 20, 20), Color4B(0, 0, 0, 0), 0));
}

}  // namespace
}  // namespace engine
