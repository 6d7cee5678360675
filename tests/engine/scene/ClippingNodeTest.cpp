// Render textures, clipping nodes and captures drawn as scene graphs on offscreen GL and read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenCapture.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

using testing::colorNear;
using testing::OffscreenGL;
using testing::offscreenGL;
using testing::pixelAt;

// The fixed pixel coordinates in the tests go with this surface size: H / 2 is the y = 128 split
// of the stencil test, and makeHair centres its sprite on (128, 128). A different size would move
// the expected pixels.
constexpr float W = float(OffscreenGL::WIDTH);
constexpr float H = float(OffscreenGL::HEIGHT);
const Color4B NONE(0, 0, 0, 0);

class SceneRenderTest : public ::testing::Test {
protected:
  // A fatal failure in SetUp makes googletest skip the test body, so the tests can use gl without
  // checking it again. The fixture only borrows the pointer.
  void SetUp() override {
    gl = offscreenGL();
    ASSERT_NE(gl, nullptr);
  }
  // Nodes made by create() and kept as raw pointers stay alive through the pool, so draining it
  // here keeps one test's nodes from reaching the next.
  void TearDown() override { AutoreleasePool::getInstance()->clear(); }

  // Draws `root` as a whole frame and reads it back.
  Image drawFrame(Node* root) {
    // The pixels are read while the frame is still open: readFrame comes after the visit and
    // before endFrame. The identity transform makes the root's parent space equal to window
    // pixels, with y growing upwards.
    Renderer& r = *gl->renderer;
    testing::beginTestFrame(r);
    root->visit(&r, AffineTransform::identity(), 0);
    Image frame = testing::readFrame(r);
    r.endFrame();
    return frame;
  }

  // Stamps white squares (35 × 35, lower-left corners given) into the render texture outside any frame, the way
  // a touch move does, each with its own throw-away DrawNode.
  void stamp(RenderTexture* cut, const std::vector<Vec2>& corners) {
    cut->begin();
    for (const Vec2& c : corners) {
      RefPtr<DrawNode> square(DrawNode::create());
      // A corner at (40, 40) fills pixels 40 to 74 on both axes, so 75 is the first one outside.
      square->drawSolidRect(c, c + Vec2(35, 35), Color4F(1, 1, 1, 1));
      square->visit(gl->renderer.get(), AffineTransform::identity(), 0);
    }
    cut->end();
  }

  OffscreenGL* gl = nullptr;
};

// Hair of the given kind covering (28, 28)–(228, 228), opaque brown.
Node* makeHair(bool sprite) {
  const Color4B brown(120, 60, 20, 255);
  if (!sprite) {
    LayerColor* layer = LayerColor::create(brown, 200, 200);
    layer->setPosition(28, 28);
    return layer;
  }
  Image image;
  EXPECT_TRUE(image.initWithColor(50, 50, Color4B(255, 255, 255, 255)));
  Sprite* hair = Sprite::createWithTexture(Texture2D::createWithImage(image));
  // The 50-pixel image becomes 50 × 4 = 200 wide and is centred on 128, so it spans 28 to 228, the
  // same box that the layer gets from its lower-left corner.
  hair->setScale(4);
  // The tint multiplies white texels, which gives exactly the layer's brown, so one expected
  // colour serves both kinds.
  hair->setColor(Color3B(brown.r, brown.g, brown.b));
  hair->setPosition(128, 128);
  return hair;
}

// The game's cut: hair inside an inverted clipping node whose stencil is a window-sized render texture; white
// squares stamped into the texture erase the hair exactly under them.
TEST_F(SceneRenderTest, StampsEraseHairExactlyUnderTheSquares) {
  const Color4B brown(120, 60, 20, 255);
  // The squares don't touch each other and keep more than a pixel of hair around them within 28 to
  // 228, so a pixel just outside an edge must show hair.
  const std::vector<Vec2> squares = {Vec2(40, 40), Vec2(150, 60), Vec2(100, 170)};
  for (bool spriteHair : {false, true}) {
    SCOPED_TRACE(spriteHair ? "sprite hair" : "colour-layer hair");
    RefPtr<RenderTexture> cut(RenderTexture::create(int(W), int(H)));
    ASSERT_TRUE(cut);
    // The texture needs its renderer before clear() and the stamps, because both draw outside any
    // frame.
    cut->setRenderer(gl->renderer.get());
    // With its centre on the window's centre, texel (x, y) of the texture lies over window pixel
    // (x, y), so a stamp erases at the coordinates it was drawn at.
    cut->setAnchorPoint(Vec2(0.5f, 0.5f));
    cut->setPosition(W / 2, H / 2);
    cut->clear(0, 0, 0, 0);

    RefPtr<ClippingNode> clip(ClippingNode::create(cut.get()));
    clip->setInverted(true);
    // The texture's quad covers the whole window, so only the alpha test tells stamped texels from
    // cleared ones. Without it the inverted clip would hide all the hair.
    clip->setAlphaThreshold(0);
    // The content size and the centred anchor cancel the node's position, so its children are
    // placed in window coordinates. With an empty size the anchor would shift nothing and the hair
    // would land half a window off.
    clip->setContentSize(Size(W, H));
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    clip->setPosition(W / 2, H / 2);
    clip->addChild(makeHair(spriteHair));

    // The pending count already holds the draws made so far, such as those of the clear, so only
    // the difference belongs to the stamps.
    const unsigned before = gl->renderer->getPendingStats().drawCalls;
    stamp(cut.get(), squares);
    EXPECT_EQ(gl->renderer->getPendingStats().drawCalls - before, 1u) << "the stamps of one move are one draw call";

    const Image frame = drawFrame(clip.get());
    for (const Vec2& s : squares) {
      const int x = int(s.x), y = int(s.y);
      SCOPED_TRACE("square at " + std::to_string(x) + "," + std::to_string(y));
      // Just inside each edge and the middle: erased.
      for (auto [px, py] : {std::pair{x, y}, {x + 34, y}, {x, y + 34}, {x + 34, y + 34}, {x + 17, y + 17}}) {
        // For the square at (40, 40) these are (40, 40), (74, 40), (40, 74), (74, 74) and the
        // middle (57, 57).
        EXPECT_TRUE(colorNear(pixelAt(frame, px, py), NONE, 0)) << px << "," << py;
      }
      // Just outside each edge: hair.
      for (auto [px, py] : {std::pair{x - 1, y + 17}, {x + 35, y + 17}, {x + 17, y - 1}, {x + 17, y + 35}}) {
        // For the same square these are (39, 57), (75, 57), (57, 39) and (57, 75), so an edge that
        // is off by one pixel fails here or in the loop above.
        EXPECT_TRUE(colorNear(pixelAt(frame, px, py), brown, 1)) << px << "," << py;
      }
    }
    // Elsewhere the hair is whole, and outside it nothing is drawn.
    EXPECT_TRUE(colorNear(pixelAt(frame, 200, 200), brown, 1));
    EXPECT_TRUE(colorNear(pixelAt(frame, 10, 10), NONE, 0));
    AutoreleasePool::getInstance()->clear();
  }
}

TEST_F(SceneRenderTest, StencilVisibilityAndInversion) {
  // Stencil: the lower half (y < 128); content: a full-window green layer.
  struct Case {
    const char* name;
    bool stencilVisible;
    bool inverted;
    bool lowerDrawn;
    bool upperDrawn;
  };
  const Case cases[] = {
      {"visible, normal", true, false, true, false},
      {"visible, inverted", true, true, false, true},
      {"hidden, normal: clips nothing", false, false, true, true},
      {"hidden, inverted: clips nothing", false, true, true, true},
  };
  const Color4B green(0, 255, 0, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), W, H / 2);
    // A hidden stencil switches the clipping off altogether; it doesn't act as an empty stencil,
    // which would hide everything in the normal case.
    stencil->setVisible(c.stencilVisible);
    RefPtr<ClippingNode> clip(ClippingNode::create(stencil));
    clip->setInverted(c.inverted);
    clip->addChild(LayerColor::create(green, W, H));
    const Image frame = drawFrame(clip.get());
    // One sample lies in each half: y = 60 under the stencil and y = 200 above it.
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 60), c.lowerDrawn ? green : NONE, 0));
    EXPECT_TRUE(colorNear(pixelAt(frame, 100, 200), c.upperDrawn ? green : NONE, 0));
    AutoreleasePool::getInstance()->clear();
  }
}

TEST_F(SceneRenderTest, MovingTheStencilMovesTheClip) {
  // As the title caption is shaved: the stencil slides and the hidden part follows it.
  const Color4B red(255, 0, 0, 255);
  LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), W, H);
  RefPtr<ClippingNode> clip(ClippingNode::create(stencil));
  clip->setInverted(true);
  clip->addChild(LayerColor::create(red, W, H));
  for (float x : {200.0f, 100.0f, 0.0f}) {
    SCOPED_TRACE(x);
    // The stencil is as wide as the window, so at x = 200 it hides everything from column 200 on:
    // column 199 stays red and column 201 is empty.
    stencil->setPosition(x, 0);
    const Image frame = drawFrame(clip.get());
    // At x = 0 the stencil covers the whole window and there is no column to its left to sample.
    if (x > 0) {
      EXPECT_TRUE(colorNear(pixelAt(frame, int(x) - 1, 100), red, 0));
    }
    EXPECT_TRUE(colorNear(pixelAt(frame, int(x) + 1, 100), NONE, 0));
  }
}

TEST_F(SceneRenderTest, RenderTextureShowsUprightAndReadsBack) {
  RefPtr<RenderTexture> rt(RenderTexture::create(64, 64));
  ASSERT_TRUE(rt);
  rt->setRenderer(gl->renderer.get());
  rt->beginWithClear(0, 0, 1, 1);
  RefPtr<LayerColor> top(LayerColor::create(Color4B(255, 0, 0, 255), 64, 32));
  // Nodes count y upwards, so y = 32 to 64 is the upper half of the texture. In the image it
  // becomes rows 0 to 31.
  top->setPosition(0, 32);
  top->visit(gl->renderer.get(), AffineTransform::identity(), 0);
  rt->end();

  const Image content = rt->newImage();
  ASSERT_EQ(content.getWidth(), 64);
  EXPECT_TRUE(colorNear(content.getPixel(5, 5), Color4B(255, 0, 0, 255)));  // row 0 is the top
  EXPECT_TRUE(colorNear(content.getPixel(5, 60), Color4B(0, 0, 255, 255)));

  // The texture now covers 100 to 164 on both axes. Window y = 150 is 50 within it, in the red
  // half, and y = 110 is 10 within it, in the blue one.
  rt->setAnchorPoint(Vec2(0, 0));
  rt->setPosition(100, 100);
  const Image frame = drawFrame(rt.get());
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 150), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 110), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(colorNear(pixelAt(frame, 90, 110), NONE, 0));

  // The process id in the name keeps test processes running side by side from overwriting each
  // other's picture.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tressmoor-rt-save-" + std::to_string(::getpid()) + ".png")).string();
  ASSERT_TRUE(rt->saveToFile(path));
  Image saved;
  ASSERT_TRUE(saved.initWithFile(path));
  EXPECT_TRUE(colorNear(saved.getPixel(5, 5), Color4B(255, 0, 0, 255)));
  std::filesystem::remove(path);
}

TEST_F(SceneRenderTest, BeginInsideAFrameRestoresTheFrame) {
  Renderer& r = *gl->renderer;
  RefPtr<RenderTexture> rt(RenderTexture::create(32, 32));
  rt->setRenderer(&r);
  RefPtr<LayerColor> before(LayerColor::create(Color4B(0, 0, 255, 255), 50, 50));
  RefPtr<LayerColor> inside(LayerColor::create(Color4B(0, 255, 0, 255), 32, 32));
  RefPtr<LayerColor> after(LayerColor::create(Color4B(255, 0, 0, 255), 50, 50));
  after->setPosition(150, 150);
  testing::beginTestFrame(r);
  before->visit(&r, AffineTransform::identity(), 0);
  // What was drawn before this call must stay in the frame, what follows goes to the texture, and
  // end() must send later draws back to the frame.
  rt->beginWithClear(0, 0, 0, 0);
  inside->visit(&r, AffineTransform::identity(), 0);
  rt->end();
  after->visit(&r, AffineTransform::identity(), 0);
  const Image frame = testing::readFrame(r);
  r.endFrame();
  // The green layer is 32 × 32 at the origin, so it would cover this pixel if it leaked from the
  // texture into the frame.
  EXPECT_TRUE(colorNear(pixelAt(frame, 25, 25), Color4B(0, 0, 255, 255), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 175, 175), Color4B(255, 0, 0, 255), 0));
  EXPECT_TRUE(colorNear(rt->newImage().getPixel(16, 16), Color4B(0, 255, 0, 255), 0));
}

TEST_F(SceneRenderTest, CaptureNodeDrawsItsBoxAtTheScale) {
  RefPtr<Node> view(Node::create());
  view->setContentSize(Size(100, 80));
  // The position must not show in the picture: the capture covers the node's own box, wherever the
  // node stands.
  view->setPosition(30, 40);
  LayerColor* left = LayerColor::create(Color4B(255, 0, 0, 255), 50, 80);
  LayerColor* right = LayerColor::create(Color4B(0, 0, 255, 128), 50, 80);
  right->setPosition(50, 0);
  view->addChild(left);
  view->addChild(right);
  struct Case {
    float scale;
    int width, height;
  };
  for (const Case& c : {Case{1.0f, 100, 80}, Case{0.5f, 50, 40}}) {
    SCOPED_TRACE(c.scale);
    const Image image = captureNode(view.get(), c.scale, gl->renderer.get());
    ASSERT_EQ(image.getWidth(), c.width);
    ASSERT_EQ(image.getHeight(), c.height);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    // The samples fall in the middle of each half: columns 25 and 75 at full scale, 12 and 37 at
    // half scale.
    EXPECT_TRUE(colorNear(image.getPixel(c.width / 4, c.height / 2), Color4B(255, 0, 0, 255), 1));
    // Premultiplied, blue 255 at alpha 128 is stored as 255 × 128 / 255 = 128.
    EXPECT_TRUE(colorNear(image.getPixel(c.width * 3 / 4, c.height / 2), Color4B(0, 0, 128, 128), 1));
  }
  // The picture as a texture shows the same thing the right way up when drawn by a sprite.
  RefPtr<Texture2D> texture(captureNodeTexture(view.get(), 1.0f, gl->renderer.get()));
  ASSERT_TRUE(texture);
  RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
  sprite->setAnchorPoint(Vec2(0, 0));
  const Image frame = drawFrame(sprite.get());
  EXPECT_TRUE(colorNear(pixelAt(frame, 20, 40), Color4B(255, 0, 0, 255), 1));
  // Multiplying the texture by its alpha a second time would leave blue near 64 instead of 128.
  EXPECT_TRUE(colorNear(pixelAt(frame, 80, 40), Color4B(0, 0, 128, 128), 1));
}

// The stencil is not a child, yet its actions and schedules must run while the clipping node is in a running scene.
// Released after the test: the Director and what it ran.
class ClippingNodeLifeCycle : public testing_support::TestBase {};

TEST_F(ClippingNodeLifeCycle, StencilRunsWithTheClippingNode) {
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  RefPtr<Node> first(Node::create());
  RefPtr<Node> second(Node::create());
  RefPtr<ClippingNode> clip(ClippingNode::create(first.get()));
  EXPECT_FALSE(first->isRunning());
  scene->addChild(clip.get());
  EXPECT_TRUE(first->isRunning());
  // Swapping the stencil under a running node must stop the old one and start the new one at once,
  // without waiting for a frame.
  clip->setStencil(second.get());
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());
  clip->removeFromParent();
  EXPECT_FALSE(second->isRunning());
  clip->setStencil(first.get());
  EXPECT_FALSE(first->isRunning()) << "a stencil set while not running stays idle";
}

TEST(SceneRenderNull, CaptureWithTheNullRendererIsTransparentAndSized) {
  // Declared first so that it is destroyed last, after the node and the texture that was handed
  // its address.
  NullRenderer null;
  RefPtr<LayerColor> node(LayerColor::create(Color4B(255, 0, 0, 255), 70, 30));
  const Image image = captureNode(node.get(), 2.0f, &null);
  EXPECT_EQ(image.getWidth(), 140);
  EXPECT_EQ(image.getHeight(), 60);
  // The node is red, yet nothing is rasterised: the null renderer yields a picture of the right
  // size, 70 × 2 by 30 × 2, with empty pixels.
  EXPECT_EQ(image.getPixel(10, 10), NONE);
  RefPtr<RenderTexture> rt(RenderTexture::create(16, 8));
  rt->setRenderer(&null);
  const Image empty = rt->newImage();
  EXPECT_EQ(empty.getWidth(), 16);
  EXPECT_EQ(empty.getHeight(), 8);
  EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
  // There is no fixture here to drain the pool, and it has to happen while the renderer still
  // exists.
  AutoreleasePool::getInstance()->clear();
}

}  // namespace
}  // namespace engine
