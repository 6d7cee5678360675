#pragma once
// Plain value types of the engine: points, sizes, rectangles, colours and 2-D affine transforms.
// Coordinates are design points with the origin at the lower left and y up.

#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(const Vec2& o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vec2& operator/=(float s) {
    x /= s;
    y /= s;
    return *this;
  }
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const;
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const;
  constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Unit vector in the same direction; the zero vector stays zero.
  Vec2 getNormalized() const;
  // True when both coordinates differ by at most `tolerance`.
  bool fuzzyEquals(const Vec2& o, float tolerance) const;

  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 ANCHOR_MIDDLE;         // (0.5, 0.5)
  static const Vec2 ANCHOR_BOTTOM_LEFT;    // (0, 0)
  static const Vec2 ANCHOR_TOP_LEFT;       // (0, 1)
  static const Vec2 ANCHOR_BOTTOM_RIGHT;   // (1, 0)
  static const Vec2 ANCHOR_TOP_RIGHT;      // (1, 1)
  static const Vec2 ANCHOR_MIDDLE_LEFT;    // (0, 0.5)
  static const Vec2 ANCHOR_MIDDLE_RIGHT;   // (1, 0.5)
  static const Vec2 ANCHOR_MIDDLE_TOP;     // (0.5, 1)
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;  // (0.5, 0)
};

constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
  float width = 0;
  float height = 0;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}

  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  // Equal within a small float tolerance.
  bool equals(const Size& o) const;

  static const Size ZERO;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
  constexpr float getMaxY() const { return origin.y + size.height; }

  // Edges inclusive.
  bool containsPoint(const Vec2& point) const;
  // Rectangles that only touch along an edge or at a corner intersect.
  bool intersectsRect(const Rect& other) const;
  // The smallest rectangle holding both.
  Rect unionWithRect(const Rect& other) const;
  bool equals(const Rect& other) const;
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

  static const Rect ZERO;
};

struct Color4B;
struct Color4F;

// The colour byte of a unit value: v clamped to [0, 1], times 255, rounded to the nearest integer with halves up,
// as std::lround rounds there (NaN gives 0). Without lround's library call: on WebAssembly that is a routine of
// several steps, and this sits in the per-vertex colour paths. A float plus 0.5 is exact as a double, so the
// truncation of that sum is the rounding.
inline uint8_t unitToByte(float v) {
  const float scaled = (v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f) * 255.0f;
  return static_cast<uint8_t>(static_cast<int>(static_cast<double>(scaled) + 0.5));
}

struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t pr, uint8_t pg, uint8_t pb) : r(pr), g(pg), b(pb) {}
  explicit Color3B(const Color4B& c);
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY, ORANGE, MAGENTA;
};

struct Color4B {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
  constexpr Color4B(const Color3B& c, uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
  explicit Color4B(const Color4F& c);
  constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE, BLACK, TRANSPARENT_BLACK;
};

struct Color4F {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;

  constexpr Color4F() = default;
  constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
  explicit Color4F(const Color4B& c);
  Color4F(const Color3B& c, float pa);
  constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE, BLACK, TRANSPARENT_BLACK;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1;
  float tx = 0, ty = 0;

  // The small operations below are defined here so the per-vertex and per-node paths inline them.
  static AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) {
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
  }
  static AffineTransform scaling(float sx, float sy) {
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
  }
  // Clockwise rotation in degrees (y up).
  static AffineTransform rotation(float degreesClockwise);

  Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies the linear part only (no translation).
  Vec2 applyToVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The axis-aligned bounds of the transformed rectangle.
  Rect applyToRect(const Rect& rect) const;
  // `this` followed by `parent`: result.apply(p) == parent.apply(this->apply(p)).
  AffineTransform concat(const AffineTransform& p) const {
    AffineTransform r;
    r.a = p.a * a + p.c * b;
    r.b = p.b * a + p.d * b;
    r.c = p.a * c + p.c * d;
    r.d = p.b * c + p.d * d;
    r.tx = p.a * tx + p.c * ty + p.tx;
    r.ty = p.b * tx + p.d * ty + p.ty;
    return r;
  }
  // The inverse; a singular transform gives the identity (and logs nothing: callers test for degenerate scale).
  AffineTransform invert() const;
  bool equals(const AffineTransform& other, float tolerance = 1e-5f) const;
};

}  // namespace engine
