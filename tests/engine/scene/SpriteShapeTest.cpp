// A sprite of a mostly transparent image draws only the polygon around its visible texels: on offscreen GL the
// picture must be the one its whole rectangle gives, pixel for pixel, however the sprite is placed, scaled,
// turned, flipped or tinted. Opaque images drawn unblended must give the blended picture too.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestBase.h"
#include "engine/OffscreenGL.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

class SpriteShapeTest : public testing_support::TestBase {};

// A 60 × 40 picture with a soft blob and a thin stroke in it, transparent elsewhere (its shape is trimmed).
RefPtr<Texture2D> blobTexture() {
  Image image;
  EXPECT_TRUE(image.initWithColor(60, 40, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int d = (x - 24) * (x - 24) + (y - 18) * (y - 18);
      if (d < 64) image.setPixel(x, y, Color4B(uint8_t(4 * x), uint8_t(6 * y), 90, uint8_t(255 - 3 * d)));
      if (x - y == 12 && x > 30 && x < 44) image.setPixel(x, y, Color4B(20, 220, 40, 255));
    }
  }
  return RefPtr<Texture2D>(Texture2D::createWithImage(image));
}

// The frame a sprite draws over a striped background, with trimming on or off.
Image drawOverStripes(Renderer& r, Sprite* sprite, bool trimmed) {
  r.setTrimmingEnabled(trimmed);
  testing::beginTestFrame(r);
  for (int i = 0; i < 8; ++i) {
    const V2F_C4B_T2F_Quad stripe =
        testing::makeQuad(float(i * 32), 0, 16, 256, Color4B(uint8_t(30 * i), 60, uint8_t(200 - 20 * i), 255));
    r.drawQuads(nullptr, &stripe, 1);
  }
  sprite->visit(&r, AffineTransform::identity(), Node::FLAGS_TRANSFORM_DIRTY);
  Image frame = testing::readFrame(r);
  r.endFrame();
  r.setTrimmingEnabled(true);
  return frame;
}

TEST_F(SpriteShapeTest, TheTrimmedPolygonDrawsTheWholeRectanglesPicture) {
  auto* gl = testing::offscreenGL();
  ASSERT_NE(gl, nullptr);
  RefPtr<Texture2D> texture = blobTexture();
  ASSERT_TRUE(texture->getShape().isTrimmed());
  struct Case {
    const char* name;
    Vec2 position;
    float scaleX, scaleY, rotation;
    bool flipX, flipY;
    uint8_t opacity;
  };
  const Case cases[] = {
      {"one point per texel", Vec2(100, 100), 1, 1, 0, false, false, 255},
      {"half-point position", Vec2(100.5f, 99.5f), 1, 1, 0, false, false, 255},
      {"scaled by 1.5", Vec2(97.3f, 120.8f), 1.5f, 1.5f, 0, false, false, 255},
      {"stretched and turned", Vec2(128, 128), 2.3f, 0.7f, 33, false, false, 255},
      {"flipped both ways and turned", Vec2(110, 140), 1.2f, 1.8f, -71, true, true, 255},
      {"shrunk and translucent", Vec2(60.25f, 200.75f), 0.45f, 0.6f, 12, false, true, 140},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Sprite> sprite(Sprite::createWithTexture(texture.get()));
    sprite->setPosition(c.position);
    sprite->setScaleX(c.scaleX);
    sprite->setScaleY(c.scaleY);
    sprite->setRotation(c.rotation);
    sprite->setFlippedX(c.flipX);
    sprite->setFlippedY(c.flipY);
    sprite->setColor(Color3B(250, 200, 150));
    sprite->setOpacity(c.opacity);
    const Image whole = drawOverStripes(*gl->renderer, sprite.get(), false);
    const Image trimmed = drawOverStripes(*gl->renderer, sprite.get(), true);
    EXPECT_EQ(testing::differingPixels(whole, trimmed), 0u);
  }
}

// Keeps the blend function and pixel box of every batch the renderer submits.
class BatchRecorder : public NullRenderer {
public:
  using Renderer::PixelBox;
  std::vector<BlendFunc> blends;
  std::vector<PixelBox> boxes;

protected:
  void submitBatch(const Batch& batch) override {
    blends.push_back(batch.blend);
    boxes.push_back(batch.box);
    NullRenderer::submitBatch(batch);
  }
};

TEST_F(SpriteShapeTest, TrimmedSpritesAreKeptInsideTheirVisibleBoxAndInvisibleOnesDrawNothing) {
  RefPtr<Texture2D> blob = blobTexture();
  Image empty;
  ASSERT_TRUE(empty.initWithColor(30, 30, Color4B(0, 0, 0, 0)));
  RefPtr<Texture2D> invisible(Texture2D::createWithImage(empty));
  BatchRecorder r;
  RefPtr<Sprite> a(Sprite::createWithTexture(blob.get()));
  a->setPosition(100, 100);
  RefPtr<Sprite> b(Sprite::createWithTexture(invisible.get()));
  for (bool trimming : {true, false}) {
    SCOPED_TRACE(trimming ? "trimming" : "whole rectangles");
    r.setTrimmingEnabled(trimming);
    r.boxes.clear();
    r.beginFrame(Size(256, 256), Rect(0, 0, 256, 256));
    a->visit(&r, AffineTransform::identity(), 0);
    b->visit(&r, AffineTransform::identity(), 0);
    r.endFrame();
    ASSERT_EQ(r.boxes.size(), trimming ? 1u : 2u) << "an invisible image is drawn only when trimming is off";
    // The blob spans texels 17..31 × 11..25 and the stroke 31..43 × 19..31 of the 60 × 40 image whose top-left
    // corner is at (70, 120); grown by a texel (texels 16..45 × 10..34) that is x 86..115 and y 87..110 (y up), and
    // a pixel to spare on each side.
    const BatchRecorder::PixelBox whole{69, 79, 131, 121};
    if (trimming) {
      EXPECT_TRUE(r.boxes[0] == (BatchRecorder::PixelBox{85, 86, 116, 111}))
          << r.boxes[0].x0 << " " << r.boxes[0].y0 << " " << r.boxes[0].x1 << " " << r.boxes[0].y1;
    } else {
      EXPECT_TRUE(r.boxes[0] == whole);
    }
  }
}

TEST_F(SpriteShapeTest, OpaqueBatchesGoUnblendedOnlyWhenEveryDrawIsOpaque) {
  Image solid;
  ASSERT_TRUE(solid.initWithColor(8, 8, Color4B(10, 200, 30, 255)));
  RefPtr<Texture2D> opaque(Texture2D::createWithImage(solid));
  RefPtr<Texture2D> blob = blobTexture();
  const V2F_C4B_T2F_Quad full = testing::makeQuad(0, 0, 8, 8, Color4B(255, 255, 255, 255));
  const V2F_C4B_T2F_Quad faded = testing::makeQuad(8, 0, 8, 8, Color4B(200, 200, 200, 200));
  // Each case is one batch: the blend it is submitted with when unblended drawing is on, and when it is off.
  struct Case {
    const char* name;
    std::function<void(Renderer&)> draw;
    BlendFunc whenOn, whenOff;
  };
  const BlendFunc premultiplied = BlendFunc::ALPHA_PREMULTIPLIED;
  const std::vector<Case> cases = {
      {"opaque texture and colours", [&](Renderer& r) { r.drawQuads(opaque.get(), &full, 1); }, BlendFunc::DISABLE,
       premultiplied},
      {"translucent vertex colour", [&](Renderer& r) { r.drawQuads(opaque.get(), &faded, 1); }, premultiplied,
       premultiplied},
      {"one translucent draw keeps its batch blended",
       [&](Renderer& r) {
         r.drawQuads(opaque.get(), &full, 1);
         r.drawQuads(opaque.get(), &faded, 1);
       },
       premultiplied, premultiplied},
      {"translucent texture", [&](Renderer& r) { r.drawQuads(blob.get(), &full, 1); }, premultiplied, premultiplied},
      {"straight alpha blend",
       [&](Renderer& r) { r.drawQuads(opaque.get(), &full, 1, BlendFunc::ALPHA_NON_PREMULTIPLIED); },
       BlendFunc::DISABLE, BlendFunc::ALPHA_NON_PREMULTIPLIED},
      {"additive blend is kept", [&](Renderer& r) { r.drawQuads(opaque.get(), &full, 1, BlendFunc::ADDITIVE); },
       BlendFunc::ADDITIVE, BlendFunc::ADDITIVE},
      {"solid colour", [&](Renderer& r) { r.drawQuads(nullptr, &full, 1); }, BlendFunc::DISABLE, premultiplied},
  };
  BatchRecorder r;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool enabled : {true, false}) {
      r.setOpaqueUnblendedEnabled(enabled);
      r.blends.clear();
      r.beginFrame(Size(256, 256), Rect(0, 0, 256, 256));
      c.draw(r);
      r.endFrame();
      ASSERT_EQ(r.blends.size(), 1u);
      EXPECT_TRUE(r.blends[0] == (enabled ? c.whenOn : c.whenOff)) << (enabled ? "on" : "off");
    }
  }
}

}  // namespace
}  // namespace engine
