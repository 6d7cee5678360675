/*
 * Draws part of a sprite, sized by a percentage, either as a wedge swept around a midpoint or as a
 * rectangle. Setters only store values and mark the geometry dirty; rebuild() regenerates it when
 * draw() or getShownTriangles() next asks. Shapes are built as fractions of the box, 0 to 1 on
 * each axis with y up, then scaled to the content size for positions, while the unscaled fractions
 * pick the texture coordinates. Texture, colours and blending are read from the sprite at each
 * draw.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numbers>

#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

constexpr float TWO_PI = 2 * std::numbers::pi_v<float>;

// The most vertices either shape needs: the radial fan has at most six rim points (twelve o'clock, four corners,
// the sweep's end), so five triangles; the bar is two.
constexpr size_t MAX_FAN_POINTS = 6;
constexpr size_t MAX_VERTICES = (MAX_FAN_POINTS - 1) * 3;

// Angle of a point seen from the centre, clockwise from straight up, in [0, 2π).
float clockwiseAngle(const Vec2& centre, const Vec2& point) {
  // Passing x before y measures from straight up and clockwise: a point directly to the right
  // gives π/2.
  float angle = std::atan2(point.x - centre.x, point.y - centre.y);
  // The left half comes out negative, so straight left turns from -π/2 into 3π/2.
  if (angle < 0) angle += TWO_PI;
  return angle;
}

// Where a ray from the centre (inside the unit box) leaves the box.
Vec2 exitPoint(const Vec2& centre, float angle) {
  const Vec2 dir(std::sin(angle), std::cos(angle));
  const float inf = std::numeric_limits<float>::infinity();
  // A direction almost parallel to a pair of sides never reaches them, so infinity leaves the
  // choice to the other axis. From (0.5, 0.5) at π/2, tx is 0.5 and ty infinite, giving (1, 0.5).
  float tx = dir.x > 1e-7f ? (1 - centre.x) / dir.x : dir.x < -1e-7f ? -centre.x / dir.x : inf;
  float ty = dir.y > 1e-7f ? (1 - centre.y) / dir.y : dir.y < -1e-7f ? -centre.y / dir.y : inf;
  float t = std::min(tx, ty);
  Vec2 p = centre + dir * t;
  // Rounding can land a hair outside the box.
  return Vec2(std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
  auto* node = new (std::nothrow) ProgressTimer();
  if (node && node->initWithSprite(sprite)) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
  if (!Node::init()) return false;
  // Sized once for the largest shape, so changing the percentage every frame never reallocates.
  _fractions.reserve(MAX_VERTICES);
  _points.reserve(MAX_VERTICES);
  _vertices.reserve(MAX_VERTICES);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  _sprite = sprite;
  setContentSize(sprite ? sprite->getContentSize() : Size());
  _dirty = true;
}

void ProgressTimer::setType(Type type) {
  if (type == _type) return;
  _type = type;
  _dirty = true;
}

void ProgressTimer::setPercentage(float percentage) {
  if (!(percentage >= 0)) percentage = 0;  // also NaN
  percentage = std::min(percentage, 100.0f);
  if (percentage == _percentage) return;
  _percentage = percentage;
  _dirty = true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
  Vec2 clamped(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
  if (clamped == _midpoint) return;
  _midpoint = clamped;
  _dirty = true;
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
  Vec2 clamped(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
  if (clamped == _barChangeRate) return;
  _barChangeRate = clamped;
  _dirty = true;
}

void ProgressTimer::setReverseDirection(bool reverse) {
  if (reverse == _reverse) return;
  _reverse = reverse;
  _dirty = true;
}

void ProgressTimer::buildRadial() const {
  const float sweep = _percentage / 100.0f * TWO_PI;
  if (sweep <= 0) return;
  // Sweep counter-clockwise by mirroring the box left to right.
  const Vec2 centre(_reverse ? 1 - _midpoint.x : _midpoint.x, _midpoint.y);
  const Vec2 top(centre.x, 1);
  const Vec2 corners[4] = {Vec2(1, 1), Vec2(1, 0), Vec2(0, 0), Vec2(0, 1)};

  Vec2 fan[MAX_FAN_POINTS];
  size_t count = 0;
  fan[count++] = top;
  for (const Vec2& corner : corners) {
    // With the midpoint on a side edge, top is itself a corner; its angle of 0 would pass the next
    // test and add it twice.
    if (corner == top) continue;
    // Corners are listed clockwise, so the fan stays in order. At 25% from the middle only (1, 1),
    // at π/4, is passed, and the fan ends at (1, 0.5): two triangles.
    if (clockwiseAngle(centre, corner) < sweep) fan[count++] = corner;
  }
  // A full sweep closes on the exact starting point, free of rounding in the sine and cosine.
  fan[count++] = sweep >= TWO_PI ? top : exitPoint(centre, sweep);
  for (size_t i = 0; i + 1 < count; ++i) {
    _fractions.push_back(centre);
    _fractions.push_back(fan[i]);
    _fractions.push_back(fan[i + 1]);
  }
  if (_reverse) {
    // Undoes the mirroring of the centre, turning the clockwise sweep into a counter-clockwise
    // one.
    for (Vec2& p : _fractions) p.x = 1 - p.x;
  }
}

void ProgressTimer::buildBar() const {
  const float alpha = _percentage / 100.0f;
  // An axis with rate 1 follows the percentage and one with rate 0 stays full: rate (1, 0) at 40%
  // shows (0.4, 1).
  const Vec2 shown(_barChangeRate.x * alpha + (1 - _barChangeRate.x),
                   _barChangeRate.y * alpha + (1 - _barChangeRate.y));
  if (shown.x <= 0 || shown.y <= 0) return;
  // The midpoint divides the hidden part between both sides, keeping the bar inside the box: 0.4
  // shown around 0.5 spans 0.3 to 0.7.
  const Vec2 min(_midpoint.x * (1 - shown.x), _midpoint.y * (1 - shown.y));
  const Vec2 max = min + shown;
  const Vec2 bl = min, br(max.x, min.y), tl(min.x, max.y), tr = max;
  _fractions.insert(_fractions.end(), {bl, br, tr, bl, tr, tl});
}

void ProgressTimer::rebuild() const {
  const Size& size = getContentSize();
  // The size is compared too, since a content size change need not pass through the setters that
  // mark this dirty.
  if (!_dirty && size == _builtSize) return;
  _fractions.clear();
  if (_type == Type::RADIAL) {
    buildRadial();
  } else {
    buildBar();
  }
  _points.resize(_fractions.size());
  for (size_t i = 0; i < _fractions.size(); ++i) {
    _points[i] = Vec2(_fractions[i].x * size.width, _fractions[i].y * size.height);
  }
  _builtSize = size;
  _dirty = false;
}

// The reference is to the cached list, which the next rebuild overwrites.
const std::vector<Vec2>& ProgressTimer::getShownTriangles() const {
  rebuild();
  return _points;
}

void ProgressTimer::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  if (!renderer || !_sprite || !_sprite->getTexture()) return;
  rebuild();
  if (_points.empty()) return;
  const Color3B& own = getDisplayedColor();
  const Color3B& tint = _sprite->getColor();
  const Color3B color(uint8_t(own.r * tint.r / 255), uint8_t(own.g * tint.g / 255), uint8_t(own.b * tint.b / 255));
  const auto opacity = uint8_t(getDisplayedOpacity() * _sprite->getOpacity() / 255);
  const Color4B vertexColor = premultipliedColor(color, opacity);
  _vertices.resize(_points.size());
  for (size_t i = 0; i < _points.size(); ++i) {
    _vertices[i].vertices = transform.apply(_points[i]);
    _vertices[i].colors = vertexColor;
    // Both lists share their indices, so each corner samples the sprite at its own place and the
    // image is cut, not squeezed.
    _vertices[i].texCoords = _sprite->texCoordAt(_fractions[i].x, _fractions[i].y);
  }
  renderer->drawTriangles(_sprite->getTexture(), _vertices.data(), _vertices.size(), _sprite->getBlendFunc());
}

}  // namespace engine
