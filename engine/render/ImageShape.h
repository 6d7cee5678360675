#pragma once
// What of an image can ever show, found once when a texture is made from it: whether every texel is opaque, and a
// convex polygon of at most eight vertices outside which every texel is transparent.
//
// The polygon holds every texel with a non-zero alpha grown by one texel on each side, so a pixel drawn outside it
// samples (with linear filtering, at any scale or rotation) only transparent texels: under the premultiplied blend
// such a pixel is left as it was, and drawing the polygon instead of the whole rectangle gives the same picture.
// It is the rectangle cut by the eight lines x, y, x + y and x - y that bound those grown texels (the kind of
// octagon sprite packers write), in texel coordinates with the origin at the image's top-left corner.

#include <cstddef>

#include "engine/base/Types.h"

namespace engine {

class Image;

class ImageShape {
public:
  static constexpr size_t MAX_VERTICES = 8;
  // A polygon covering more than this share of the rectangle is not worth its extra triangles: the whole rectangle
  // is drawn instead.
  static constexpr float WORTH_TRIMMING = 0.9f;

  // Reads the image's alpha (premultiplied or straight alike). An empty image has an empty shape.
  static ImageShape of(const Image& image);

  // Every texel has alpha 255 (then it is drawn whole, never trimmed).
  bool isOpaque() const { return _opaque; }
  // Every texel has alpha 0: nothing of the image can show.
  bool isInvisible() const { return _invisible; }
  // Whether a polygon smaller than the rectangle is known (getVertexCount() >= 3).
  bool isTrimmed() const { return _count >= 3; }
  size_t getVertexCount() const { return _count; }
  // Vertices in order around the polygon, texel coordinates (origin top-left, y down).
  const Vec2& getVertex(size_t i) const { return _vertices[i]; }
  // Area of the polygon as a share of the image's rectangle (1 when not trimmed, 0 when invisible).
  float getCoverage() const { return _coverage; }

private:
  bool _opaque = false;
  bool _invisible = false;
  size_t _count = 0;
  Vec2 _vertices[MAX_VERTICES];
  float _coverage = 1;
};

}  // namespace engine
