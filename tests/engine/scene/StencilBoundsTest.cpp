// Clipping limited to the bounds its children draw: every scene gives the same pixels with the bounds used and
// with each stencil level written and cleared over the whole surface, on the window (letterboxed or not) and
// inside render targets. Also the renderer's measuring pass and batches that mix quads with triangle lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

// Drains the autorelease pool after each test, so what the cases made is gone.
class StencilBounds : public testing_support::TestBase {};

using testing::colorNear;
using testing::OffscreenGL;
using testing::offscreenGL;
using testing::pixelAt;

constexpr float W = float(OffscreenGL::WIDTH);
constexpr float H = float(OffscreenGL::HEIGHT);
const Color4B WHITE(255, 255, 255, 255);
const Color4B BROWN(120, 60, 20, 255);
const Color4B GREEN(0, 200, 0, 255);

// The local texture reference ends on return, so the sprite must hold its own. The caller has to
// attach the sprite to a held tree before the autorelease pool is cleared.
Sprite* solidSprite(int w, int h, const Color4B& color) {
  Image image;
  EXPECT_TRUE(image.initWithColor(w, h, color));
  RefPtr<Texture2D> texture(Texture2D::createWithImage(image));
  return Sprite::createWithTexture(texture.get());
}

// A render texture of the design size with white squares stamped in (35 × 35, lower-left corners given).
RenderTexture* cutMask(Renderer& renderer, const std::vector<Vec2>& squares) {
  RenderTexture* cut = RenderTexture::create(int(W), int(H));
  // The mask is stamped here, while the scene is being built and before any frame begins, so it
  // needs the renderer in hand already.
  cut->setRenderer(&renderer);
  // With the anchor in the lower-left corner, `setPosition` places that corner and `setScale`
  // shrinks towards it. At scale 0.5 and position (60, 70) the mask starts at (60, 70) and is W /
  // 2 wide.
  cut->setAnchorPoint(Vec2(0, 0));
  // Everything outside the stamps keeps alpha 0, which is what lets a threshold of 0 tell stamps
  // from background.
  cut->clear(0, 0, 0, 0);
  cut->begin();
  for (const Vec2& c : squares) {
    RefPtr<DrawNode> square(DrawNode::create());
    square->drawSolidRect(c, c + Vec2(35, 35), Color4F(1, 1, 1, 1));
    square->visit(&renderer, AffineTransform::identity(), 0);
  }
  cut->end();
  return cut;
}

// The threshold decides which stencil pixels count by their alpha, and `inverted` keeps the child
// where they do not count. At threshold 1 transparent pixels count as well.
ClippingNode* clipping(Node* stencil, bool inverted, float threshold, Node* child) {
  ClippingNode* clip = ClippingNode::create(stencil);
  clip->setInverted(inverted);
  clip->setAlphaThreshold(threshold);
  clip->addChild(child);
  return clip;
}

// Scenes whose clipped children cover much less than their stencil, so a box that is off by its viewport's
// origin, a clear skipped where an earlier level left its bit, or a box from the wrong children shows.
struct SceneCase {
  const char* name;
  // Takes the renderer because masks are drawn during the build. The caller must hold the returned
  // root, since nothing else owns it once the pool is cleared.
  std::function<Node*(Renderer&)> build;
};

std::vector<SceneCase> sceneCases() {
  return {
      {"the haircut: window-sized stamped mask, inverted, threshold 0, small hair",
       [](Renderer& r) {
         Node* root = Node::create();
         RenderTexture* mask = cutMask(r, {Vec2(60, 100), Vec2(120, 140), Vec2(20, 20)});
         // The hair covers x 65..155 and y 105..175. The stamp at (120, 140) lies wholly inside
         // it, the one at (60, 100) overlaps its corner, and the one at (20, 20) misses it, so
         // part of the stencil falls outside the children's box.
         Sprite* hair = solidSprite(90, 70, BROWN);
         hair->setPosition(110, 140);
         root->addChild(clipping(mask, true, 0, hair));
         return root;
       }},
      {"a stamped mask at threshold 1: its transparent pixels count too",
       [](Renderer& r) {
         Node* root = Node::create();
         RenderTexture* mask = cutMask(r, {Vec2(30, 30)});
         mask->setScale(0.5f);
         mask->setPosition(60, 70);
         // The child spans 18..238 both ways, wider than the half-size mask. If only the stamp
         // counted, a square of 17.5 points would remain instead of the mask's whole rectangle.
         Sprite* child = solidSprite(220, 220, GREEN);
         child->setPosition(128, 128);
         root->addChild(clipping(mask, false, 1, child));
         return root;
       }},
      {"a mask cleared to a translucent colour, then stamped: all of it counts",
       [](Renderer& r) {
         Node* root = Node::create();
         RenderTexture* mask = cutMask(r, {});
         // Alpha 0.5 is above the threshold of 0.2 used below, so the whole mask rectangle counts
         // and, being inverted, hides the hair beneath it.
         mask->clear(1, 1, 1, 0.5f);
         mask->setScale(0.5f);
         mask->setPosition(100, 40);
         Sprite* hair = solidSprite(200, 200, BROWN);
         hair->setPosition(128, 128);
         root->addChild(clipping(mask, true, 0.2f, hair));
         return root;
       }},
      {"a normal clip of a turned sprite running off the surface",
       [](Renderer&) {
         Node* root = Node::create();
         LayerColor* stencil = LayerColor::create(WHITE, 180, 120);
         stencil->setPosition(40, 30);
         Sprite* child = solidSprite(200, 40, GREEN);
         // The turn widens the box: half its width is 100·cos 30° + 20·sin 30° ≈ 96.6, so it
         // reaches from about x 103 to 297. Bounds must come from the turned corners and be cut at
         // the surface's edge.
         child->setRotation(30);
         child->setPosition(200, 90);
         root->addChild(clipping(stencil, false, 1, child));
         return root;
       }},
      {"two clips in a frame: the second's children lie where the first's stencil set its bit",
       [](Renderer& r) {
         Node* root = Node::create();
         LayerColor* first = LayerColor::create(WHITE, 120, 120);
         first->setPosition(20, 20);
         Sprite* firstChild = solidSprite(200, 200, GREEN);
         firstChild->setPosition(110, 110);
         root->addChild(clipping(first, false, 1, firstChild));
         RenderTexture* mask = cutMask(r, {Vec2(100, 100)});
         // This hair spans 40..140 both ways, inside the 10..210 box of the first clip's child. A
         // stencil bit left over from the first clip would change which of its pixels are drawn.
         Sprite* hair = solidSprite(100, 100, BROWN);
         hair->setPosition(90, 90);
         root->addChild(clipping(mask, true, 0, hair));
         return root;
       }},
      {"nested clips, twice, with an inverted inner level",
       [](Renderer& r) {
         Node* root = Node::create();
         // The two groups are 90 apart and their outer stencils are 110 wide, so the second group
         // reuses stencil area that the first one has touched.
         for (float x : {10.0f, 100.0f}) {
           LayerColor* outerStencil = LayerColor::create(WHITE, 110, 200);
           outerStencil->setPosition(x, 20);
           RenderTexture* innerMask = cutMask(r, {Vec2(x + 30, 60), Vec2(x + 40, 150)});
           Sprite* hair = solidSprite(80, 160, BROWN);
           hair->setPosition(x + 60, 120);
           ClippingNode* inner = clipping(innerMask, true, 0, hair);
           // A second child makes the inner bounds a union. The hair covers x + 20..x + 100 by
           // 40..200 and the backing x..x + 40 by 180..220, so together they need x..x + 100 by
           // 40..220.
           Sprite* backing = solidSprite(40, 40, GREEN);
           backing->setPosition(x + 20, 200);
           inner->addChild(backing);
           root->addChild(clipping(outerStencil, false, 1, inner));
         }
         return root;
       }},
  };
}

// The whole frame, with the clipping path chosen; `viewport` may letterbox the design area.
Image drawFrame(Renderer& r, Node* root, const Rect& viewport, bool bounds) {
  r.setStencilBoundsEnabled(bounds);
  r.beginFrame(Size(W, H), viewport);
  root->visit(&r, AffineTransform::identity(), 0);
  Image frame;
  EXPECT_TRUE(r.readPixels(Rect(0, 0, viewport.size.width, viewport.size.height), frame));
  r.endFrame();
  // The renderer is shared between tests, so the setting goes back to on for whoever draws next.
  r.setStencilBoundsEnabled(true);
  return frame;
}

// The scene drawn into a render target showing the design area at half size (as a capture at scale 0.5).
Image drawIntoTarget(Renderer& r, Node* root, bool bounds) {
  r.setStencilBoundsEnabled(bounds);
  RefPtr<RenderTarget> target(RenderTarget::create(int(W / 2), int(H / 2)));
  Image image;
  // The view rectangle is twice the target's size, so one target pixel covers two design units
  // each way. Bounds in design units must be scaled to match.
  r.pushRenderTarget(target.get(), Rect(0, 0, W, H));
  // A known background is needed in the new target, or the two pictures could differ where nothing
  // was drawn.
  r.clear(Color4F(0, 0, 0, 0));
  root->visit(&r, AffineTransform::identity(), 0);
  EXPECT_TRUE(r.readPixels(Rect(0, 0, W / 2, H / 2), image));
  r.popRenderTarget();
  r.setStencilBoundsEnabled(true);
  return image;
}

TEST_F(StencilBounds, SamePixelsAsClippingTheWholeSurface) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  struct Surface {
    const char* name;
    Rect viewport;  // empty: a render target
  };
  // The letterbox leaves 23 on the left and right, but 17 at one end of the height and 23 at the
  // other. With these unequal offsets, a box that forgets the viewport's origin or swaps its axes
  // lands in the wrong place.
  const Surface surfaces[] = {
      {"window", Rect(0, 0, W, H)},
      {"letterboxed window", Rect(23, 17, W - 46, H - 40)},
      {"render target at half size", Rect()},
  };
  for (const SceneCase& scene : sceneCases()) {
    SCOPED_TRACE(scene.name);
    RefPtr<Node> root(scene.build(r));
    // Hiding every stencil must change the picture, or the case clips nothing.
    std::vector<Node*> stencils;
    // Held in a `std::function` and captured by reference so that it can call itself. It goes on
    // through a clipping node's children, which is how nested clips are found.
    std::function<void(Node*)> collect = [&](Node* node) {
      if (auto* clip = dynamic_cast<ClippingNode*>(node)) stencils.push_back(clip->getStencil());
      for (Node* child : node->getChildren()) collect(child);
    };
    collect(root.get());
    for (const Surface& s : surfaces) {
      SCOPED_TRACE(s.name);
      // An empty `Rect()` has width 0 and so selects the render target path.
      const bool target = s.viewport.size.width <= 0;
      const Image plain = target ? drawIntoTarget(r, root.get(), false) : drawFrame(r, root.get(), s.viewport, false);
      const Image bounded = target ? drawIntoTarget(r, root.get(), true) : drawFrame(r, root.get(), s.viewport, true);
      EXPECT_EQ(testing::differingPixels(plain, bounded), 0u);
      for (Node* stencil : stencils) stencil->setVisible(false);
      const Image unclipped = target ? drawIntoTarget(r, root.get(), true) : drawFrame(r, root.get(), s.viewport, true);
      // The same tree is drawn on the next surface, so the stencils must be visible again by then.
      for (Node* stencil : stencils) stencil->setVisible(true);
      EXPECT_GT(testing::differingPixels(plain, unclipped), 100u) << "the scene must clip something";
    }
    // Clearing after each scene keeps the surface-sized masks of all scenes from piling up until
    // the test ends. `root` still holds the current tree here and lets go of it at the end of the
    // iteration.
    AutoreleasePool::getInstance()->clear();
  }
}

// Needs no GL, since only the measured result and the frame's counters are checked.
TEST_F(StencilBounds, MeasuringDrawsNothingAndBoundsWhatWouldBeDrawn) {
  NullRenderer r;
  const V2F_C4B_T2F_Quad quad = testing::makeQuad(10, 20, 30, 40, WHITE);
  const V2F_C4B_T2F triangle[3] = {{Vec2(-5, 0), WHITE, {}}, {Vec2(0, 90), WHITE, {}}, {Vec2(5, 0), WHITE, {}}};
  RefPtr<RenderTarget> target(RenderTarget::create(8, 8));
  struct Case {
    const char* name;
    std::function<void()> draw;
    Renderer::Measured expected;
    Rect bounds;
  };
  const Case cases[] = {
      {"nothing", [] {}, Renderer::Measured::Nothing, Rect()},
      {"a quad", [&] { r.drawQuads(nullptr, &quad, 1); }, Renderer::Measured::Bounded, Rect(10, 20, 30, 40)},
      {"a quad and a triangle",
       [&] {
         // The quad spans x 10..40 and y 20..60, the triangle x -5..5 and y 0..90. Their union is
         // x -5..40 and y 0..90, hence a width of 45 and a height of 90.
         r.drawQuads(nullptr, &quad, 1);
         r.drawTriangles(nullptr, triangle, 3);
       },
       Renderer::Measured::Bounded, Rect(-5, 0, 45, 90)},
      {"stencil calls are ignored",
       [&] {
         r.beginStencil(1);
         r.drawQuads(nullptr, &quad, 1);
         r.useStencil(true);
         r.endStencil();
       },
       Renderer::Measured::Bounded, Rect(10, 20, 30, 40)},
      {"a render target pushed",
       [&] {
         // The quad alone would be measurable, but what is drawn while another target is pushed
         // has no place in the bounds, so the whole measurement is expected to be unbounded.
         r.pushRenderTarget(target.get());
         r.drawQuads(nullptr, &quad, 1);
         r.popRenderTarget();
       },
       Renderer::Measured::Unbounded, Rect()},
      {"a clear", [&] { r.clear(Color4F(0, 0, 0, 0)); }, Renderer::Measured::Unbounded, Rect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    r.beginFrame(Size(W, H), Rect(0, 0, W, H));
    r.drawQuads(nullptr, &quad, 1);  // batched before: drawn, not measured
    r.beginMeasure();
    EXPECT_TRUE(r.isMeasuring());
    c.draw();
    Rect bounds;
    EXPECT_EQ(r.endMeasure(&bounds), c.expected);
    // The rectangle has a meaning only for a bounded result, so the other outcomes leave it
    // unchecked.
    if (c.expected == Renderer::Measured::Bounded) {
      EXPECT_EQ(bounds, c.bounds);
    }
    // Stencil and target calls made while measuring must leave no trace in the renderer's state,
    // or the real drawing that follows would start from the wrong level or surface.
    EXPECT_EQ(r.getStencilDepth(), 0);
    EXPECT_EQ(r.getCurrentRenderTarget(), nullptr);
    r.endFrame();
    EXPECT_EQ(r.getFrameStats().drawCalls, 1u) << "only the draw before measuring";
    EXPECT_EQ(r.getFrameStats().quads, 1u);
  }
}

// Quads draw from a shared index pattern and triangle lists from their own indices: one batch mixing them in
// either order must draw each where it belongs.
TEST(GLRendererBatch, QuadsAndTrianglesInOneBatchEachLandInPlace) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
  const V2F_C4B_T2F_Quad left = testing::makeQuad(10, 10, 40, 40, red);
  const V2F_C4B_T2F_Quad right = testing::makeQuad(200, 10, 40, 40, red);
  const V2F_C4B_T2F triangle[3] = {{Vec2(100, 100), blue, {}}, {Vec2(160, 100), blue, {}}, {Vec2(100, 160), blue, {}}};
  for (bool trianglesFirst : {false, true}) {
    SCOPED_TRACE(trianglesFirst ? "triangles first" : "quads first");
    const unsigned before = r.getPendingStats().drawCalls;  // drawn between frames by earlier cases
    testing::beginTestFrame(r);
    // The orders are triangle, quad, quad and quad, triangle, quad. The right quad comes after the
    // triangle in both, so its indices must allow for the three vertices that are not part of a
    // quad.
    if (trianglesFirst) r.drawTriangles(nullptr, triangle, 3);
    r.drawQuads(nullptr, &left, 1);
    if (!trianglesFirst) r.drawTriangles(nullptr, triangle, 3);
    r.drawQuads(nullptr, &right, 1);
    const Image frame = testing::readFrame(r);
    r.endFrame();
    // A single draw call shows that the mix stayed in one batch. Split batches could pass the
    // pixel checks without testing the mixed case.
    EXPECT_EQ(r.getFrameStats().drawCalls - before, 1u);
    EXPECT_TRUE(colorNear(pixelAt(frame, 30, 30), red, 0));
    EXPECT_TRUE(colorNear(pixelAt(frame, 220, 30), red, 0));
    EXPECT_TRUE(colorNear(pixelAt(frame, 110, 110), blue, 0));
    // The triangle's slanted edge is x + y = 260. The point (110, 110) sums to 220 and is inside,
    // while (150, 150) sums to 300 and must stay empty. The next check looks at the gap between
    // the quads, x 50..200.
    EXPECT_TRUE(colorNear(pixelAt(frame, 150, 150), Color4B(0, 0, 0, 0), 0));
    EXPECT_TRUE(colorNear(pixelAt(frame, 120, 30), Color4B(0, 0, 0, 0), 0));
  }
}

}  // namespace
}  // namespace engine
