#include "engine/render/ImageShape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/Image.h"

namespace engine {

namespace {

// A convex polygon being cut down; cutting a convex polygon by one line adds at most one vertex.
struct Polygon {
  static constexpr size_t CAPACITY = 16;
  Vec2 points[CAPACITY];
  size_t count = 0;

  // Keeps the part where a * x + b * y <= c. The lines used here are axis-parallel or diagonal with integer
  // offsets, so every intersection is exact in float.
  void keep(float a, float b, float c) {
    Vec2 out[CAPACITY];
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
      const Vec2& p = points[i];
      const Vec2& q = points[(i + 1) % count];
      const float fp = a * p.x + b * p.y - c;
      const float fq = a * q.x + b * q.y - c;
      if (fp <= 0 && n < CAPACITY) out[n++] = p;
      if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
        const float t = fp / (fp - fq);
        if (n < CAPACITY) out[n++] = Vec2(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y));
      }
    }
    // Drop repeated points (a cut through a vertex leaves it twice).
    count = 0;
    for (size_t i = 0; i < n; ++i) {
      if (count > 0 && out[i] == points[count - 1]) continue;
      points[count++] = out[i];
    }
    if (count > 1 && points[0] == points[count - 1]) --count;
  }

  float area() const {
    float twice = 0;
    for (size_t i = 0; i < count; ++i) {
      const Vec2& p = points[i];
      const Vec2& q = points[(i + 1) % count];
      twice += p.x * q.y - q.x * p.y;
    }
    return std::abs(twice) / 2;
  }
};

// The first texel of a row with non-zero alpha, or `width` when there is none. Alpha is every fourth byte; two
// texels are looked at per step.
int firstVisible(const uint8_t* row, int width) {
  int x = 0;
  for (; x + 1 < width; x += 2) {
    uint64_t pair;
    std::memcpy(&pair, row + size_t(x) * 4, 8);
    if (pair & 0xff000000ff000000ull) break;
  }
  for (; x < width; ++x) {
    if (row[size_t(x) * 4 + 3] != 0) return x;
  }
  return width;
}

int lastVisible(const uint8_t* row, int width, int first) {
  int x = width - 1;
  for (; x - 1 >= first; x -= 2) {
    uint64_t pair;
    std::memcpy(&pair, row + size_t(x - 1) * 4, 8);
    if (pair & 0xff000000ff000000ull) break;
  }
  for (; x >= first; --x) {
    if (row[size_t(x) * 4 + 3] != 0) return x;
  }
  return first;
}

bool rowOpaque(const uint8_t* row, int width) {
  uint64_t all = ~0ull;
  int x = 0;
  for (; x + 1 < width; x += 2) {
    uint64_t pair;
    std::memcpy(&pair, row + size_t(x) * 4, 8);
    all &= pair;
  }
  if (x < width) all &= 0x00ffffffffffffffull | (uint64_t(row[size_t(x) * 4 + 3]) << 56);
  return (all & 0xff000000ff000000ull) == 0xff000000ff000000ull;
}

}  // namespace

ImageShape ImageShape::of(const Image& image) {
  ImageShape shape;
  const int w = image.getWidth();
  const int h = image.getHeight();
  if (image.isEmpty()) {
    shape._invisible = true;
    shape._coverage = 0;
    return shape;
  }
  if (image.isKnownOpaque()) {
    shape._opaque = true;
    return shape;
  }
  const uint8_t* pixels = image.getData();
  const size_t stride = size_t(w) * 4;
  bool opaque = true;
  bool any = false;
  // Extremes of x, y, x + y and x - y over the corners of every visible texel grown by one texel.
  int minX = 0, maxX = 0, minY = 0, maxY = 0, minSum = 0, maxSum = 0, minDiff = 0, maxDiff = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = pixels + size_t(y) * stride;
    // While every row so far was opaque, a row that is opaque too needs no search: it spans the width.
    if (opaque) opaque = rowOpaque(row, w);
    const int first = opaque ? 0 : firstVisible(row, w);
    if (first == w) continue;
    const int last = opaque ? w - 1 : lastVisible(row, w, first);
    const int left = first - 1, right = last + 2, top = y - 1, bottom = y + 2;
    if (!any) {
      minX = left;
      maxX = right;
      minY = top;
      maxY = bottom;
      minSum = left + top;
      maxSum = right + bottom;
      minDiff = left - bottom;
      maxDiff = right - top;
      any = true;
      continue;
    }
    minX = std::min(minX, left);
    maxX = std::max(maxX, right);
    maxY = bottom;
    minSum = std::min(minSum, left + top);
    maxSum = std::max(maxSum, right + bottom);
    minDiff = std::min(minDiff, left - bottom);
    maxDiff = std::max(maxDiff, right - top);
  }
  shape._opaque = opaque;
  if (!any) {
    shape._invisible = true;
    shape._coverage = 0;
    return shape;
  }
  if (opaque) return shape;
  Polygon polygon;
  polygon.points[0] = Vec2(0, 0);
  polygon.points[1] = Vec2(float(w), 0);
  polygon.points[2] = Vec2(float(w), float(h));
  polygon.points[3] = Vec2(0, float(h));
  polygon.count = 4;
  polygon.keep(-1, 0, float(-minX));
  polygon.keep(1, 0, float(maxX));
  polygon.keep(0, -1, float(-minY));
  polygon.keep(0, 1, float(maxY));
  polygon.keep(-1, -1, float(-minSum));
  polygon.keep(1, 1, float(maxSum));
  polygon.keep(-1, 1, float(-minDiff));
  polygon.keep(1, -1, float(maxDiff));
  const float coverage = polygon.area() / (float(w) * float(h));
  if (polygon.count < 3 || polygon.count > MAX_VERTICES || coverage > WORTH_TRIMMING) return shape;
  shape._count = polygon.count;
  std::copy(polygon.points, polygon.points + polygon.count, shape._vertices);
  shape._coverage = coverage;
  return shape;
}

}  // namespace engine
