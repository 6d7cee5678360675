// What ImageShape finds in small pictures: opacity, invisibility, and a polygon that holds every visible texel
// with a texel to spare on each side while leaving out most of a mostly transparent image.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ImageShape.h"

namespace engine {
namespace {

// A width × height image, transparent but where `visible` says otherwise (alpha 255, or `alpha`).
Image makeImage(int width, int height, const std::function<bool(int, int)>& visible, uint8_t alpha = 255) {
  Image image;
  // EXPECT, not ASSERT: a GoogleTest ASSERT returns without a value, which a function returning an
  // Image cannot do.
  EXPECT_TRUE(image.initWithColor(width, height, Color4B(0, 0, 0, 0)));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (visible(x, y)) image.setPixel(x, y, Color4B(200, 100, 50, alpha));
    }
  }
  return image;
}

// Whether p lies inside or on the convex polygon (either winding).
bool insideConvex(const ImageShape& shape, const Vec2& p) {
  // The side of the edges on which p has been found so far; 0 until an edge decides.
  int sign = 0;
  for (size_t i = 0; i < shape.getVertexCount(); ++i) {
    const Vec2& a = shape.getVertex(i);
    // The remainder joins the last vertex to the first, closing the polygon.
    const Vec2& b = shape.getVertex((i + 1) % shape.getVertexCount());
    // The sign tells the side of edge a to b. In the square (0,0), (4,0), (4,4), (0,4), the point
    // (2,-1) gives -4 on the first edge and 8 on the second, so it is outside.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // On the edge's own line p is on neither side; skipping it makes border points count as
    // inside. A repeated vertex also gives 0 and does no harm.
    if (cross == 0) continue;
    const int s = cross > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

// Each picture is checked for its flags and the polygon's share of the area; a trimmed one is also
// checked texel by texel, since a small polygon could have cut something off.
TEST(ImageShape, FindsOpacityInvisibilityAndATightPolygon) {
  struct Case {
    const char* name;
    Image image;
    bool opaque;
    bool invisible;
    bool trimmed;
    float maxCoverage;  // the polygon's share of the rectangle at most (1: not trimmed)
  };
  // One texel grown by one on each side is 3 × 3, hence 9 of 40 × 30 = 1200. The stroke's grown
  // bounding box is 49 × 50 of 64 × 64, about 0.6, so a limit of 0.2 demands a slanted polygon. In
  // the last row the grown box still covers 31 × 31 of 32 × 32, about 0.94, and trimming is not
  // expected.
  const std::vector<Case> cases = {
      {"opaque everywhere", makeImage(8, 6, [](int, int) { return true; }), true, false, false, 1},
      {"transparent everywhere", makeImage(8, 6, [](int, int) { return false; }), false, true, false, 0},
      {"translucent everywhere",
       makeImage(
           8, 6, [](int, int) { return true; }, 128),
       false, false, false, 1},
      {"one opaque texel off the corner", makeImage(8, 6, [](int x, int y) { return x > 0 || y > 0; }), false, false,
       false, 1},
      {"one texel in the middle", makeImage(40, 30, [](int x, int y) { return x == 20 && y == 12; }), false, false,
       true, 9.0f / 1200},
      {"a dot of alpha 1",
       makeImage(
           40, 30, [](int x, int y) { return x == 3 && y == 25; }, 1),
       false, false, true, 9.0f / 1200},
      {"a thin diagonal stroke",
       makeImage(64, 64, [](int x, int y) { return x > 8 && x < 56 && (x - y == 0 || x - y == 1); }), false, false,
       true, 0.2f},
      {"a disc", makeImage(64, 48, [](int x, int y) { return (x - 32) * (x - 32) + (y - 24) * (y - 24) < 100; }), false,
       false, true, 0.16f},
      {"visible nearly to every edge", makeImage(32, 32, [](int x, int y) { return x > 1 && y > 1; }), false, false,
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageShape shape = ImageShape::of(c.image);
    EXPECT_EQ(shape.isOpaque(), c.opaque);
    EXPECT_EQ(shape.isInvisible(), c.invisible);
    // An assertion, because the flag decides whether the polygon checks below apply at all.
    ASSERT_EQ(shape.isTrimmed(), c.trimmed);
    EXPECT_LE(shape.getCoverage(), c.maxCoverage + 1e-6f);
    if (!shape.isTrimmed()) continue;
    EXPECT_LE(shape.getVertexCount(), ImageShape::MAX_VERTICES);
    const float w = float(c.image.getWidth()), h = float(c.image.getHeight());
    for (size_t i = 0; i < shape.getVertexCount(); ++i) {
      const Vec2& v = shape.getVertex(i);
      EXPECT_TRUE(v.x >= 0 && v.x <= w && v.y >= 0 && v.y <= h) << "vertex " << i << " leaves the rectangle";
    }
    // Every visible texel grown by one texel (inside the rectangle) is inside the polygon.
    for (int y = 0; y < c.image.getHeight(); ++y) {
      for (int x = 0; x < c.image.getWidth(); ++x) {
        // Any alpha above 0 counts as visible, so the dot of alpha 1 must be kept as well.
        if (c.image.getPixel(x, y).a == 0) continue;
        // Texel x spans x to x + 1, so grown it spans x - 1 to x + 2: texel (20, 12) gives the
        // corners 19 and 22 by 11 and 14. At the border the square is clamped to the image. The
        // polygon is convex, so holding the four corners means holding the whole square.
        for (float cx : {std::max(0.0f, float(x - 1)), std::min(w, float(x + 2))}) {
          for (float cy : {std::max(0.0f, float(y - 1)), std::min(h, float(y + 2))}) {
            EXPECT_TRUE(insideConvex(shape, Vec2(cx, cy))) << "texel (" << x << ", " << y << ") is cut off";
          }
        }
      }
    }
  }
}

// Compares what an image claims about its opacity without a scan, which comes from its file or
// fill and ends with a write, against what its pixels show.
TEST(ImageShape, OpacityKnownFromTheFileOrFillIsTrustedUntilThePixelsAreWritten) {
  const std::string assets = std::string(TRESSMOOR_SOURCE_DIR) + "/assets/";
  struct Case {
    const char* name;
    std::function<bool(Image&)> make;
    bool knownOpaque;
  };
  const std::vector<Case> cases = {
      {"a PNG without alpha", [&](Image& i) { return i.initWithFile(assets + "content/tress_game_bg_01.png"); }, true},
      {"a PNG with alpha", [&](Image& i) { return i.initWithFile(assets + "content/tress_hair_01.png"); }, false},
      {"an opaque fill", [](Image& i) { return i.initWithColor(4, 4, Color4B(1, 2, 3, 255)); }, true},
      {"a translucent fill", [](Image& i) { return i.initWithColor(4, 4, Color4B(1, 2, 3, 254)); }, false},
      {"an opaque fill with a translucent texel set",
       [](Image& i) {
         if (!i.initWithColor(4, 4, Color4B(1, 2, 3, 255))) return false;
         i.setPixel(1, 1, Color4B(0, 0, 0, 0));
         return true;
       },
       false},
      {"an opaque fill written through its pixels",
       [](Image& i) {
         if (!i.initWithColor(4, 4, Color4B(1, 2, 3, 255))) return false;
         // Byte 3 is the alpha of the first texel. The image cannot notice a write through the
         // pointer, so it must stop claiming opacity once writable pixels are handed out.
         i.getData()[3] = 7;
         return true;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image;
    ASSERT_TRUE(c.make(image));
    EXPECT_EQ(image.isKnownOpaque(), c.knownOpaque);
    // Premultiplying changes colours but not alpha, so what is known must survive it, as the check
    // after the move confirms.
    image.premultiplyAlpha();
    // What the shape says must hold of the pixels themselves, known beforehand or not.
    bool opaque = true;
    for (int y = 0; y < image.getHeight(); ++y) {
      for (int x = 0; x < image.getWidth(); ++x) opaque = opaque && image.getPixel(x, y).a == 255;
    }
    EXPECT_EQ(ImageShape::of(image).isOpaque(), opaque);
    // Moved last, since the checks above still need the source image's pixels.
    Image moved = std::move(image);
    EXPECT_EQ(moved.isKnownOpaque(), c.knownOpaque) << "a moved image keeps what is known of it";
  }
}

// With no texels, "all opaque" and "all invisible" would both hold; invisible has to win, and
// there is nothing to trim.
TEST(ImageShape, AnEmptyImageShowsNothing) {
  const ImageShape shape = ImageShape::of(Image());
  EXPECT_TRUE(shape.isInvisible());
  EXPECT_FALSE(shape.isOpaque());
  EXPECT_FALSE(shape.isTrimmed());
}

}  // namespace
}  // namespace engine
