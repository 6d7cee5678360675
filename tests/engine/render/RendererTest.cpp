// The renderer drawn for real on an offscreen GL ES 2 surface and read back, plus the batching rules shared with
// the null backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Released after each test: the objects they create and every singleton they touch.
class GLRendererDraw : public testing_support::TestBase {};
class GLRendererTarget : public testing_support::TestBase {};
class GLRendererStencil : public testing_support::TestBase {};
class GLRendererLifetime : public testing_support::TestBase {};

using testing::beginTestFrame;
using testing::colorNear;
using testing::makeQuad;
using testing::offscreenGL;
using testing::pixelAt;
using testing::readFrame;

// A texture of four coloured texels: red top-left, green top-right, blue bottom-left, white bottom-right.
RefPtr<Texture2D> makeQuadrantTexture() {
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  Image image;
  EXPECT_TRUE(image.initWithRawData(2, 2, rgba, false));
  return RefPtr<Texture2D>(Texture2D::createWithImage(image));
}

// The colour is given with straight alpha; createWithImage premultiplies it. Since every texel is
// equal, filtering can't change what a sample reads.
RefPtr<Texture2D> makeSolidTexture(const Color4B& straight, int side = 4) {
  Image image;
  EXPECT_TRUE(image.initWithColor(side, side, straight));
  return RefPtr<Texture2D>(Texture2D::createWithImage(image));
}

TEST_F(GLRendererDraw, SolidQuadsCoverExactlyTheirRectangle) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  beginTestFrame(r);
  // The arguments are x, y, width and height, so the quad covers columns 10 to 39 and rows 20 to
  // 59, counted from the bottom left. The checks take the first and last covered pixels and the
  // ones just beyond each of the four edges. Outside, no tolerance is given, so even a faint
  // fringe fails.
  V2F_C4B_T2F_Quad q = makeQuad(10, 20, 30, 40, Color4B(255, 128, 0, 255));
  r.drawQuads(nullptr, &q, 1);
  Image frame = readFrame(r);
  r.endFrame();
  EXPECT_TRUE(colorNear(pixelAt(frame, 10, 20), Color4B(255, 128, 0, 255), 1));
  EXPECT_TRUE(colorNear(pixelAt(frame, 39, 59), Color4B(255, 128, 0, 255), 1));
  EXPECT_TRUE(colorNear(pixelAt(frame, 9, 20), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 40, 30), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 20, 19), Color4B(0, 0, 0, 0), 0));
  EXPECT_TRUE(colorNear(pixelAt(frame, 20, 60), Color4B(0, 0, 0, 0), 0));
}

TEST_F(GLRendererDraw, SwapsArePacedByTheLastFramesFenceAndLeaveThePictureIntact) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  // The first swap has no earlier fence of this loop to wait for, the second and third do. Green
  // goes 0, 80, 160, so the frames differ.
  for (int i = 0; i < 3; ++i) {
    beginTestFrame(r);
    V2F_C4B_T2F_Quad q = makeQuad(0, 0, 256, 256, Color4B(0, uint8_t(80 * i), 255, 255));
    r.drawQuads(nullptr, &q, 1);
    r.endFrame();
    // The swap comes after endFrame, once the frame's batches have been handed to GL.
    gl->context->swapBuffers();
  }
  EXPECT_TRUE(gl->context->getFramePacer().isPacing()) << "each swap leaves a fence for the next one to wait on";
  // The pacing wait is not a drain of the pipeline that loses or reorders work: the next frame draws as usual.
  beginTestFrame(r);
  V2F_C4B_T2F_Quad q = makeQuad(10, 20, 30, 40, Color4B(255, 128, 0, 255));
  r.drawQuads(nullptr, &q, 1);
  Image frame = readFrame(r);
  r.endFrame();
  EXPECT_TRUE(colorNear(pixelAt(frame, 10, 20), Color4B(255, 128, 0, 255), 1));
}

TEST_F(GLRendererDraw, TexturedQuadKeepsImageRowZeroAtTheTop) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  auto texture = makeQuadrantTexture();
  beginTestFrame(r);
  // Stretched to 128 pixels, each texel spans 64 and the texel centres lie at 32 and 96. Samples
  // at 5 and 122 are beyond those centres, so no neighbouring colour is mixed in.
  V2F_C4B_T2F_Quad q = makeQuad(0, 0, 128, 128, Color4B(255, 255, 255, 255));
  r.drawQuads(texture.get(), &q, 1);
  Image frame = readFrame(r);
  r.endFrame();
  // Sample near the corners, where linear filtering gives the texel itself.
  EXPECT_TRUE(colorNear(pixelAt(frame, 5, 122), Color4B(255, 0, 0, 255)));    // top-left
  EXPECT_TRUE(colorNear(pixelAt(frame, 122, 122), Color4B(0, 255, 0, 255)));  // top-right
  EXPECT_TRUE(colorNear(pixelAt(frame, 5, 5), Color4B(0, 0, 255, 255)));      // bottom-left
  EXPECT_TRUE(colorNear(pixelAt(frame, 122, 5), Color4B(255, 255, 255, 255)));
}

// Vertex colours are premultiplied tints: texture × colour, blended with (ONE, ONE_MINUS_SRC_ALPHA).
TEST_F(GLRendererDraw, TintAndPremultipliedBlending) {
  struct Case {
    const char* name;
    Color4B base;   // straight colour of an opaque-or-not quad drawn first (solid)
    Color4B texel;  // straight texel of the texture drawn on top
    Color3B tint;
    uint8_t opacity;
    Color4B expected;  // premultiplied framebuffer value
  };
  // Half opacity over blue, worked through: the tint is (128, 128, 128, 128), and times the red
  // texel it gives (128, 0, 0, 128). The blue below keeps 1 - 128/255 of its 255, which is 127, so
  // the result is (128, 0, 127, 255). Straight-alpha blending would scale the red a second time,
  // to about 64.
  const Case cases[] = {
      {"white texture tinted red", {0, 0, 0, 0}, {255, 255, 255, 255}, {255, 0, 0}, 255, {255, 0, 0, 255}},
      {"half opacity over blue", {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 255, 255}, 128, {128, 0, 127, 255}},
      {"half-transparent texel over green",
       {0, 255, 0, 255},
       {255, 255, 255, 128},
       {255, 255, 255},
       255,
       {128, 255, 128, 255}},
      {"half opacity into transparent", {0, 0, 0, 0}, {0, 0, 255, 255}, {255, 255, 255}, 128, {0, 0, 128, 128}},
      {"tint and translucent texel", {0, 0, 0, 0}, {255, 255, 255, 128}, {0, 255, 0}, 255, {0, 128, 0, 128}},
  };
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto texture = makeSolidTexture(c.texel);
    // Every case gets a frame of its own, so no case blends over the last one's result.
    beginTestFrame(r);
    // A base of all zeros adds nothing and leaves what is below at full strength, so those cases
    // blend into an empty frame.
    V2F_C4B_T2F_Quad base = makeQuad(0, 0, 64, 64, premultiplied(c.base));
    r.drawQuads(nullptr, &base, 1);
    V2F_C4B_T2F_Quad top = makeQuad(0, 0, 64, 64, premultipliedColor(c.tint, c.opacity));
    r.drawQuads(texture.get(), &top, 1);
    Image frame = readFrame(r);
    r.endFrame();
    // The tolerance of 2 covers rounding in premultiplying, in the shader and in blending.
    EXPECT_TRUE(colorNear(pixelAt(frame, 32, 32), c.expected, 2));
  }
}

TEST_F(GLRendererDraw, TrianglesFillOnlyTheirArea) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  const Color4B c(0, 255, 0, 255);
  // Lower-right half of a 100 × 100 square.
  V2F_C4B_T2F tri[3] = {{Vec2(0, 0), c, {0, 1}}, {Vec2(100, 0), c, {1, 1}}, {Vec2(100, 100), c, {1, 0}}};
  beginTestFrame(r);
  // The count is in vertices, not triangles.
  r.drawTriangles(nullptr, tri, 3);
  Image frame = readFrame(r);
  r.endFrame();
  // The two samples mirror each other across the diagonal. A square drawn by mistake would colour
  // both.
  EXPECT_TRUE(colorNear(pixelAt(frame, 80, 20), c));
  EXPECT_TRUE(colorNear(pixelAt(frame, 20, 80), Color4B(0, 0, 0, 0), 0));
}

TEST_F(GLRendererTarget, DrawnContentReadsBackAndShowsUprightWithFlippedCoordinates) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  RefPtr<RenderTarget> target(RenderTarget::create(64, 32));
  ASSERT_TRUE(target);

  // Outside a frame, as the game stamps on a touch move: red in the top half of the target only.
  r.pushRenderTarget(target.get());
  // The clear acts on the pushed target, not on the window, and makes the lower half transparent
  // before it is checked.
  r.clear(Color4F(0, 0, 0, 0));
  // y counts from the bottom, so 16 to 31 is the upper half of a target 32 high.
  V2F_C4B_T2F_Quad q = makeQuad(0, 16, 64, 16, Color4B(255, 0, 0, 255));
  r.drawQuads(nullptr, &q, 1);
  Image content;
  // readPixels reads whatever is being drawn to, so it has to run before the target is popped.
  ASSERT_TRUE(r.readPixels(Rect(0, 0, 64, 32), content));
  r.popRenderTarget();
  ASSERT_EQ(content.getWidth(), 64);
  ASSERT_EQ(content.getHeight(), 32);
  // Images count rows from the top and drawing counts y from the bottom. Row 2 is therefore y =
  // 29, in the red half, and row 29 is y = 2.
  EXPECT_TRUE(colorNear(content.getPixel(10, 2), Color4B(255, 0, 0, 255)));  // row 0 = top
  EXPECT_TRUE(colorNear(content.getPixel(10, 29), Color4B(0, 0, 0, 0), 0));

  // A target's texture has v = 0 at the bottom row: drawn with v flipped it appears upright.
  ASSERT_TRUE(target->getTexture()->isFlippedVertically());
  beginTestFrame(r);
  V2F_C4B_T2F_Quad show = makeQuad(100, 100, 64, 32, Color4B(255, 255, 255, 255));
  // Swaps 0 and 1 in the v of each corner; positions stay as they are, so only the picture turns
  // over.
  for (auto* v : {&show.bl, &show.br, &show.tl, &show.tr}) v->texCoords.v = 1 - v->texCoords.v;
  r.drawQuads(target->getTexture(), &show, 1);
  Image frame = readFrame(r);
  r.endFrame();
  // Shown from y = 100 up, the red half covers 116 to 131. Without the flip, red would appear at
  // 103 instead.
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 128), Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(colorNear(pixelAt(frame, 110, 103), Color4B(0, 0, 0, 0), 0));
}

// Premultiplied alpha makes "draw into a transparent target, then draw the target" equal to drawing directly.
TEST_F(GLRendererTarget, TranslucentContentThroughATargetMatchesDirectDrawing) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  const Color4B base = premultiplied(Color4B(0, 0, 255, 255));
  // This is (96, 0, 0, 96). Two layers give red and alpha 96 + 96 × (1 - 96/255) = 156 in the
  // target, and 255 - 156 = 99 of the blue shows through. Drawn directly, the blue falls from 255
  // to 159 and then to 99, so both ways end at about (156, 0, 99, 255).
  const Color4B translucent = premultipliedColor(Color3B(255, 0, 0), 96);
  RefPtr<RenderTarget> target(RenderTarget::create(32, 32));
  ASSERT_TRUE(target);

  beginTestFrame(r);
  V2F_C4B_T2F_Quad under = makeQuad(0, 0, 32, 32, base);
  V2F_C4B_T2F_Quad over = makeQuad(0, 0, 32, 32, translucent);
  r.drawQuads(nullptr, &under, 1);
  r.drawQuads(nullptr, &over, 1);
  r.pushRenderTarget(target.get());
  // The target has to start transparent, or its old content would be blended under the two layers.
  r.clear(Color4F(0, 0, 0, 0));
  r.drawQuads(nullptr, &over, 1);
  r.drawQuads(nullptr, &over, 1);  // twice, so the target's own blending matters too
  r.popRenderTarget();
  V2F_C4B_T2F_Quad under2 = makeQuad(100, 0, 32, 32, base);
  r.drawQuads(nullptr, &under2, 1);
  r.drawQuads(nullptr, &over, 1);  // the direct reference for two layers: once more at the left
  V2F_C4B_T2F_Quad shown = makeQuad(100, 0, 32, 32, Color4B(255, 255, 255, 255));
  for (auto* v : {&shown.bl, &shown.br, &shown.tl, &shown.tr}) v->texCoords.v = 1 - v->texCoords.v;
  r.drawQuads(target->getTexture(), &shown, 1);
  Image frame = readFrame(r);
  r.endFrame();
  // The two places are compared with each other, not with fixed numbers: the target's copy at x =
  // 116, the direct drawing at x = 16.
  EXPECT_TRUE(colorNear(pixelAt(frame, 116, 16), pixelAt(frame, 16, 16), 2));
}

TEST_F(GLRendererTarget, PushDuringFrameRestoresTheWindowSurface) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  RefPtr<RenderTarget> target(RenderTarget::create(32, 32));
  ASSERT_TRUE(target);
  beginTestFrame(r);
  V2F_C4B_T2F_Quad left = makeQuad(0, 0, 50, 50, Color4B(0, 0, 255, 255));
  r.drawQuads(nullptr, &left, 1);
  r.pushRenderTarget(target.get());
  V2F_C4B_T2F_Quad inTarget = makeQuad(0, 0, 32, 32, Color4B(0, 255, 0, 255));
  r.drawQuads(nullptr, &inTarget, 1);
  r.popRenderTarget();
  // This quad lies outside a 32 × 32 area. It lands in the right place only if popping brings back
  // the window's viewport and projection along with its surface.
  V2F_C4B_T2F_Quad right = makeQuad(200, 200, 50, 50, Color4B(255, 0, 0, 255));
  r.drawQuads(nullptr, &right, 1);
  Image frame = readFrame(r);
  r.endFrame();
  EXPECT_TRUE(colorNear(pixelAt(frame, 25, 25), Color4B(0, 0, 255, 255)));
  EXPECT_TRUE(colorNear(pixelAt(frame, 225, 225), Color4B(255, 0, 0, 255)));
  // The target's green went into the target, not onto the window at the same points.
  EXPECT_TRUE(colorNear(pixelAt(frame, 60, 10), Color4B(0, 0, 0, 0), 0));
  // Both window quads are solid and could have shared a batch. The push and the pop each end the
  // open batch, so blue, green and red are drawn separately.
  EXPECT_EQ(r.getFrameStats().drawCalls, 3u);
}

TEST_F(GLRendererStencil, AlphaThresholdAndInversion) {
  // Stencil texture: left half transparent, right half opaque.
  const uint8_t rgba[] = {0, 0, 0, 0, 255, 255, 255, 255};
  Image image;
  ASSERT_TRUE(image.initWithRawData(2, 1, rgba, false));
  RefPtr<Texture2D> stencilTexture(Texture2D::createWithImage(image));
  struct Case {
    const char* name;
    float threshold;
    bool inverted;
    bool leftDrawn;   // the content shows over the stencil's transparent half
    bool rightDrawn;  // over its opaque half
  };
  // At threshold 0 a texel has to have some alpha to count, so only the right half enters the
  // stencil. At 1 the test is off and the whole quad counts, transparent half included. Inverting
  // swaps the areas where content may appear.
  const Case cases[] = {
      {"threshold 0, normal", 0.0f, false, false, true},
      {"threshold 0, inverted", 0.0f, true, true, false},
      {"no alpha test, normal", 1.0f, false, true, true},
      {"no alpha test, inverted", 1.0f, true, false, false},
  };
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    beginTestFrame(r);
    // The order is fixed: draws after beginStencil shape the mask, draws after useStencil are
    // clipped by it, and endStencil ends the level.
    r.beginStencil(c.threshold);
    V2F_C4B_T2F_Quad stencil = makeQuad(0, 0, 200, 100, Color4B(255, 255, 255, 255));
    // Nearest texel columns: sample away from the middle seam.
    r.drawQuads(stencilTexture.get(), &stencil, 1);
    r.useStencil(c.inverted);
    V2F_C4B_T2F_Quad content = makeQuad(0, 0, 256, 256, Color4B(255, 255, 0, 255));
    r.drawQuads(nullptr, &content, 1);
    r.endStencil();
    Image frame = readFrame(r);
    r.endFrame();
    const Color4B yellow(255, 255, 0, 255), none(0, 0, 0, 0);
    // The stencil quad is 200 wide, so x = 10 and x = 190 lie deep in its left and right halves.
    EXPECT_TRUE(colorNear(pixelAt(frame, 10, 50), c.leftDrawn ? yellow : none, 0));
    EXPECT_TRUE(colorNear(pixelAt(frame, 190, 50), c.rightDrawn ? yellow : none, 0));
    // Outside the stencil quad nothing was drawn into the stencil.
    EXPECT_TRUE(colorNear(pixelAt(frame, 10, 150), c.inverted ? yellow : none, 0));
    // The stencil's own content never reaches the colour buffer.
    EXPECT_EQ(r.getStencilDepth(), 0);
  }
}

TEST_F(GLRendererStencil, NestedLevelsIntersectAndUnwind) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  beginTestFrame(r);
  // The outer mask is the column x < 100 and the inner one the row y < 100, so only the square
  // where they cross may show red.
  r.beginStencil(1);
  V2F_C4B_T2F_Quad outer = makeQuad(0, 0, 100, 256, Color4B(255, 255, 255, 255));
  r.drawQuads(nullptr, &outer, 1);
  // The outer level must be in use before the inner one begins, so that the inner mask counts only
  // inside it.
  r.useStencil(false);
  r.beginStencil(1);
  V2F_C4B_T2F_Quad inner = makeQuad(0, 0, 256, 100, Color4B(255, 255, 255, 255));
  r.drawQuads(nullptr, &inner, 1);
  r.useStencil(false);
  V2F_C4B_T2F_Quad fill = makeQuad(0, 0, 256, 256, Color4B(255, 0, 0, 255));
  r.drawQuads(nullptr, &fill, 1);
  // Ends the inner level alone. The outer mask must still be intact in the stencil buffer.
  r.endStencil();
  // Back in the outer level: only the outer stencil limits drawing.
  V2F_C4B_T2F_Quad band = makeQuad(0, 150, 256, 50, Color4B(0, 0, 255, 255));
  r.drawQuads(nullptr, &band, 1);
  r.endStencil();
  Image frame = readFrame(r);
  r.endFrame();
  const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255), none(0, 0, 0, 0);
  EXPECT_TRUE(colorNear(pixelAt(frame, 50, 50), red, 0));    // inside both
  EXPECT_TRUE(colorNear(pixelAt(frame, 150, 50), none, 0));  // inner only
  // This point is above the inner mask. Red here would mean that the inner level replaced the
  // outer one instead of narrowing it.
  EXPECT_TRUE(colorNear(pixelAt(frame, 50, 120), none, 0));  // outer only, red is clipped there
  EXPECT_TRUE(colorNear(pixelAt(frame, 50, 175), blue, 0));  // outer level again
  // The band was drawn across the full width, so this point stays empty only because the outer
  // mask still clips.
  EXPECT_TRUE(colorNear(pixelAt(frame, 150, 175), none, 0));
}

TEST(GLRendererRead, RectangleOutsideTheSurfaceIsRefused) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  Renderer& r = *gl->renderer;
  beginTestFrame(r);
  Image out;
  // A rectangle partly inside is refused as a whole, not cut to fit: 200 + 100 passes the
  // surface's edge at 256. The output image stays empty.
  EXPECT_FALSE(r.readPixels(Rect(200, 200, 100, 100), out));
  EXPECT_TRUE(out.isEmpty());
  EXPECT_FALSE(r.readPixels(Rect(-1, 0, 10, 10), out));
  // 246 + 10 is exactly 256, so a rectangle that touches the edge is accepted.
  EXPECT_TRUE(r.readPixels(Rect(246, 246, 10, 10), out));
  EXPECT_EQ(out.getWidth(), 10);
  r.endFrame();
}

TEST_F(GLRendererLifetime, TexturesAndTargetsMayOutliveTheirRenderer) {
  auto* gl = offscreenGL();
  ASSERT_NE(gl, nullptr);
  auto texture = makeSolidTexture(Color4B(1, 2, 3, 255));
  RefPtr<RenderTarget> target(RenderTarget::create(8, 8));
  {
    // A second renderer on the same context, which dies at the end of this block. The texture and
    // the target have been drawn by then and still keep handles that belong to it.
    GLRenderer second;
    ASSERT_TRUE(second.isValid());
    beginTestFrame(second);
    V2F_C4B_T2F_Quad q = makeQuad(0, 0, 8, 8, Color4B(255, 255, 255, 255));
    second.drawQuads(texture.get(), &q, 1);
    second.pushRenderTarget(target.get());
    second.drawQuads(texture.get(), &q, 1);
    second.popRenderTarget();
    second.endFrame();
  }
  // Drawn again by the shared renderer: handles are re-made, the old ones are dropped without GL calls.
  Renderer& r = *gl->renderer;
  beginTestFrame(r);
  V2F_C4B_T2F_Quad q = makeQuad(0, 0, 8, 8, Color4B(255, 255, 255, 255));
  r.drawQuads(texture.get(), &q, 1);
  Image frame = readFrame(r);
  r.endFrame();
  // The right colour proves that the texture was uploaded again, not drawn through the dead
  // renderer's handle.
  EXPECT_TRUE(colorNear(pixelAt(frame, 4, 4), Color4B(1, 2, 3, 255), 1));
  texture.reset();
  // The target was used only by the dead renderer, so this releases handles whose owner is already
  // gone.
  target.reset();
}

// Batching is decided above the backend, so the null renderer must count exactly what GL draws.
class BatchingTest : public testing_support::TestBase, public ::testing::WithParamInterface<const char*> {
protected:
  Renderer* renderer() {
    // Compares the text; comparing the two char pointers would test addresses. The null renderer
    // is new for each test, while the GL one is shared by all tests. Without a GL surface the
    // result is null, and callers assert on it.
    if (std::string(GetParam()) == "null") return &_null;
    auto* gl = offscreenGL();
    return gl ? gl->renderer.get() : nullptr;
  }
  NullRenderer _null;
};

TEST_P(BatchingTest, DrawCallsFollowStateChanges) {
  Renderer* r = renderer();
  ASSERT_NE(r, nullptr);
  auto a = makeSolidTexture(Color4B(255, 0, 0, 255));
  auto b = makeSolidTexture(Color4B(0, 255, 0, 255));
  RefPtr<RenderTarget> target(RenderTarget::create(16, 16));
  std::vector<V2F_C4B_T2F_Quad> quads;
  for (int i = 0; i < 500; ++i)
    quads.push_back(makeQuad(float(i % 50), float(i / 50), 4, 4, Color4B(255, 255, 255, 255)));
  const V2F_C4B_T2F_Quad one = quads[0];

  struct Case {
    const char* name;
    // Runs between the start and the end of a frame. The lambdas refer to the textures, target and
    // quads above, which are declared before the cases and so outlive them.
    std::function<void(Renderer&)> draw;
    unsigned drawCalls;
    unsigned quads;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Renderer&) {}, 0, 0},
      {"500 quads, one texture, one submission", [&](Renderer& rr) { rr.drawQuads(a.get(), quads.data(), 500); }, 1,
       500},
      {"500 quads, one texture, separate submissions",
       [&](Renderer& rr) {
         // Separate calls with the same state are joined into one batch, so the cost follows state
         // changes and not the number of calls.
         for (auto& q : quads) rr.drawQuads(a.get(), &q, 1);
       },
       1, 500},
      {"texture change",
       [&](Renderer& rr) {
         rr.drawQuads(a.get(), &one, 1);
         rr.drawQuads(b.get(), &one, 1);
       },
       2, 2},
      {"texture back and forth",
       [&](Renderer& rr) {
         rr.drawQuads(a.get(), &one, 1);
         rr.drawQuads(b.get(), &one, 1);
         // The third quad may not be moved into the first batch: drawing order decides what lies
         // on top, so three calls are the least possible here.
         rr.drawQuads(a.get(), &one, 1);
       },
       3, 3},
      {"solid quads batch together",
       [&](Renderer& rr) {
         for (int i = 0; i < 10; ++i) rr.drawQuads(nullptr, &one, 1);
       },
       1, 10},
      {"blend change",
       [&](Renderer& rr) {
         rr.drawQuads(a.get(), &one, 1);
         // Same texture, but blending is set for a whole draw call, so a new batch has to begin.
         rr.drawQuads(a.get(), &one, 1, BlendFunc::ADDITIVE);
       },
       2, 2},
      {"quads and triangles share a batch",
       [&](Renderer& rr) {
         rr.drawQuads(a.get(), &one, 1);
         // The triangle shares the batch but isn't counted as a quad, hence one draw call and one
         // quad.
         V2F_C4B_T2F tri[3] = {one.bl, one.br, one.tr};
         rr.drawTriangles(a.get(), tri, 3);
       },
       1, 1},
      {"stencil splits batches",
       [&](Renderer& rr) {
         // The three calls are the mask, the clipped content and the quad after the stencil. They
         // share a texture but need different stencil settings.
         rr.beginStencil(0);
         rr.drawQuads(a.get(), &one, 1);
         rr.useStencil(true);
         rr.drawQuads(a.get(), &one, 1);
         rr.endStencil();
         rr.drawQuads(a.get(), &one, 1);
       },
       3, 3},
      {"stamps into a target are one draw call",
       [&](Renderer& rr) {
         rr.pushRenderTarget(target.get());
         // All ten land in the same target without a change of state. Nothing is drawn to the
         // window, so only the target's batch is counted.
         for (int i = 0; i < 10; ++i) rr.drawQuads(nullptr, &one, 1);
         rr.popRenderTarget();
       },
       1, 10},
      {"more quads than one index range",
       [&](Renderer& rr) {
         // 20,000 quads have 80,000 vertices, more than the 65,536 that 16-bit indices can reach.
         // One submission therefore has to be split into two draw calls.
         std::vector<V2F_C4B_T2F_Quad> many(20000, one);
         rr.drawQuads(a.get(), many.data(), many.size());
       },
       2, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::beginTestFrame(*r);
    c.draw(*r);
    r->endFrame();
    // The figures are read after endFrame because the last batch is still open until then. One
    // renderer runs all the cases, so each frame has to start counting from zero.
    EXPECT_EQ(r->getFrameStats().drawCalls, c.drawCalls);
    EXPECT_EQ(r->getFrameStats().quads, c.quads);
  }
}

TEST_P(BatchingTest, DrawsBetweenFramesCountTowardTheNextFrame) {
  Renderer* r = renderer();
  ASSERT_NE(r, nullptr);
  RefPtr<RenderTarget> target(RenderTarget::create(16, 16));
  const V2F_C4B_T2F_Quad one = makeQuad(0, 0, 4, 4, Color4B(255, 255, 255, 255));
  testing::beginTestFrame(*r);
  // An empty frame first, so that nothing drawn earlier is still waiting to be counted.
  r->endFrame();
  r->pushRenderTarget(target.get());
  for (int i = 0; i < 10; ++i) r->drawQuads(nullptr, &one, 1);
  r->popRenderTarget();
  // Popping the target ends its batch, so the ten quads are already one finished draw call, before
  // any frame has begun.
  EXPECT_EQ(r->getPendingStats().drawCalls, 1u);
  testing::beginTestFrame(*r);
  r->drawQuads(nullptr, &one, 1);
  r->endFrame();
  // One call from between the frames plus one from the frame itself; the quads add up as 10 + 1.
  EXPECT_EQ(r->getFrameStats().drawCalls, 2u);
  EXPECT_EQ(r->getFrameStats().quads, 11u);
}

// The parameter chooses the backend and also becomes the end of the test's name, so it has to stay
// a valid and unique test name.
INSTANTIATE_TEST_SUITE_P(Backends, BatchingTest, ::testing::Values("null", "gl"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Unbalanced calls from a faulty node must not leak targets, break the stencil state or crash.
TEST(RendererMisuse, UnbalancedCallsRecover) {
  NullRenderer r;
  // Counted before the target exists, so any reference the renderer fails to give back shows up as
  // a higher count at the end.
  const long baseline = Ref::liveCount();
  {
    RefPtr<RenderTarget> target(RenderTarget::create(8, 8));
    r.pushRenderTarget(target.get());
    // The same target is pushed twice on purpose: each push needs its own release.
    r.pushRenderTarget(target.get());
    testing::beginTestFrame(r);  // pops both, releasing them
    EXPECT_EQ(r.getCurrentRenderTarget(), nullptr);
    r.popRenderTarget();  // nothing pushed: ignored
    r.endStencil();       // nothing begun: ignored
    EXPECT_EQ(r.getStencilDepth(), 0);
    // Ten levels are opened, alternately inverted and normal, and all are closed again. The depth
    // has to follow exactly, whichever way a level is used.
    for (int i = 0; i < 10; ++i) {
      r.beginStencil(0);
      r.useStencil(i % 2 == 0);
    }
    EXPECT_EQ(r.getStencilDepth(), 10);
    for (int i = 0; i < 10; ++i) r.endStencil();
    EXPECT_EQ(r.getStencilDepth(), 0);
    r.pushRenderTarget(target.get());
    r.endFrame();  // pops the forgotten target
    EXPECT_EQ(r.getCurrentRenderTarget(), nullptr);
  }
  // Objects from create() may still be waiting in the autorelease pool. Unless it is emptied
  // first, they would be counted as leaks.
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(Ref::liveCount(), baseline) << "every pushed target was released";
}

// The null renderer has no pixels to give, yet reading succeeds and returns an image of the
// requested size. Code that takes captures can thus run without GL.
TEST(NullRendererRead, CaptureIsTransparentAndSized) {
  NullRenderer r;
  testing::beginTestFrame(r);
  Image out;
  ASSERT_TRUE(r.readPixels(Rect(0, 0, 40, 30), out));
  r.endFrame();
  EXPECT_EQ(out.getWidth(), 40);
  EXPECT_EQ(out.getHeight(), 30);
  EXPECT_EQ(out.getPixel(20, 15), Color4B(0, 0, 0, 0));
}

}  // namespace
}  // namespace engine
