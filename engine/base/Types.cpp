/*
 * Holds the shared constants of the value types and those of their operations that need math calls
 * or longer arithmetic. The methods change nothing they are called on: each returns a new value or
 * a yes or no. Lengths build on one another, from lengthSquared through length to distance and
 * getNormalized. The transform code works on the 2x2 linear part (a, b, c, d) and the translation
 * (tx, ty).
 */
#include "engine/base/Types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// An absolute tolerance, not scaled to the values: from 128 up, neighbouring floats are at least
// 1.5e-5 apart, so there the test amounts to exact equality.
constexpr float SIZE_TOLERANCE = 1e-5f;
}  // namespace

// These use constexpr constructors with constant arguments, so they are set before any dynamic
// initialisation and other files' static objects can read them.
const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ONE{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Vec2 Vec2::ANCHOR_TOP_LEFT{0, 1};
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1, 0};
const Vec2 Vec2::ANCHOR_TOP_RIGHT{1, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1, 0.5f};
const Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1};
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::GRAY{166, 166, 166};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::MAGENTA{255, 0, 255};
const Color4B Color4B::WHITE{255, 255, 255, 255};
const Color4B Color4B::BLACK{0, 0, 0, 255};
const Color4B Color4B::TRANSPARENT_BLACK{0, 0, 0, 0};
const Color4F Color4F::WHITE{1, 1, 1, 1};
const Color4F Color4F::BLACK{0, 0, 0, 1};
const Color4F Color4F::TRANSPARENT_BLACK{0, 0, 0, 0};

float Vec2::length() const { return std::sqrt(lengthSquared()); }

float Vec2::distance(const Vec2& o) const { return (*this - o).length(); }

Vec2 Vec2::getNormalized() const {
  float len = length();
  // Guards the division. It also catches vectors so short that their squares underflow to 0, such
  // as (1e-30, 0).
  if (len <= 0.0f) return Vec2::ZERO;
  return {x / len, y / len};
}

bool Vec2::fuzzyEquals(const Vec2& o, float tolerance) const {
  return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
}

bool Size::equals(const Size& o) const {
  return std::fabs(width - o.width) <= SIZE_TOLERANCE && std::fabs(height - o.height) <= SIZE_TOLERANCE;
}

// Expects a non-negative size: with a negative width the maximum lies below the minimum and no
// point passes.
bool Rect::containsPoint(const Vec2& p) const {
  return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
  return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
}

// An empty rectangle still counts by its origin: {10, 10, 5, 5} joined with Rect::ZERO gives {0,
// 0, 15, 15}.
Rect Rect::unionWithRect(const Rect& r) const {
  float minX = std::min(getMinX(), r.getMinX());
  float minY = std::min(getMinY(), r.getMinY());
  float maxX = std::max(getMaxX(), r.getMaxX());
  float maxY = std::max(getMaxY(), r.getMaxY());
  return {minX, minY, maxX - minX, maxY - minY};
}

bool Rect::equals(const Rect& r) const { return origin.fuzzyEquals(r.origin, SIZE_TOLERANCE) && size.equals(r.size); }

Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}

Color4B::Color4B(const Color4F& c) : r(unitToByte(c.r)), g(unitToByte(c.g)), b(unitToByte(c.b)), a(unitToByte(c.a)) {}

Color4F::Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

// Only the colour is scaled from bytes; pa is already a unit value and is stored unclamped.
Color4F::Color4F(const Color3B& c, float pa) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(pa) {}

AffineTransform AffineTransform::rotation(float degreesClockwise) {
  float radians = degreesClockwise * std::numbers::pi_v<float> / 180.0f;
  float c = std::cos(radians);
  float s = std::sin(radians);
  // Clockwise with y up: the x axis turns toward -y.
  AffineTransform t;
  // At 90 degrees, (1, 0) goes to (a, b), about (0, -1), and (0, 1) goes to (c, d), about (1, 0).
  t.a = c;
  t.b = -s;
  t.c = s;
  t.d = c;
  return t;
}

Rect AffineTransform::applyToRect(const Rect& rect) const {
  // All four corners are needed, since under rotation any of them can be the extreme one: a unit
  // square turned 45 degrees has bounds about 1.414 wide.
  Vec2 p1 = apply({rect.getMinX(), rect.getMinY()});
  Vec2 p2 = apply({rect.getMaxX(), rect.getMinY()});
  Vec2 p3 = apply({rect.getMinX(), rect.getMaxY()});
  Vec2 p4 = apply({rect.getMaxX(), rect.getMaxY()});
  float minX = std::min({p1.x, p2.x, p3.x, p4.x});
  float maxX = std::max({p1.x, p2.x, p3.x, p4.x});
  float minY = std::min({p1.y, p2.y, p3.y, p4.y});
  float maxY = std::max({p1.y, p2.y, p3.y, p4.y});
  return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::invert() const {
  float det = a * d - b * c;
  // The finite test also turns away NaN and overflowed determinants.
  if (det == 0.0f || !std::isfinite(det)) return identity();
  float inv = 1.0f / det;
  AffineTransform r;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  // The translation is undone through the inverted linear part: scale 2 with tx 10 has det 4 and
  // gives tx (0 - 2 * 10) / 4 = -5, so 1 maps to 12 and back to 12 * 0.5 - 5 = 1.
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

bool AffineTransform::equals(const AffineTransform& o, float tolerance) const {
  // One tolerance serves both the unitless linear terms and the translation; a NaN in any field
  // makes the result false.
  return std::fabs(a - o.a) <= tolerance && std::fabs(b - o.b) <= tolerance && std::fabs(c - o.c) <= tolerance &&
         std::fabs(d - o.d) <= tolerance && std::fabs(tx - o.tx) <= tolerance && std::fabs(ty - o.ty) <= tolerance;
}

}  // namespace engine
