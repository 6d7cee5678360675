/*
 * Turns each shape into coloured triangles kept in node space and hands them to the renderer
 * without a texture. Rectangles go through the polygon fan and the fan through drawTriangle, so
 * _triangles grows only by whole triangles. Shapes stay until clear(), and each draw converts them
 * afresh into the reused _buffer.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace engine {

DrawNode* DrawNode::create() {
  auto* node = new (std::nothrow) DrawNode();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
  drawSolidPoly(corners, 4, color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
  _triangles.push_back({p1, color});
  _triangles.push_back({p2, color});
  _triangles.push_back({p3, color});
}

void DrawNode::drawSolidPoly(const Vec2* vertices, size_t count, const Color4F& color) {
  if (!vertices || count < 3) return;
  // Four corners give the triangles (0, 1, 2) and (0, 2, 3); n vertices give n - 2.
  for (size_t i = 1; i + 1 < count; ++i) drawTriangle(vertices[0], vertices[i], vertices[i + 1], color);
}

void DrawNode::clear() { _triangles.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  if (!renderer || _triangles.empty()) return;
  const float opacity = getDisplayedOpacity() / 255.0f;
  _buffer.resize(_triangles.size());
  for (size_t i = 0; i < _triangles.size(); ++i) {
    const Color4F& c = _triangles[i].color;
    // Alpha is clamped before it scales r, g and b, which makes the colour premultiplied as the
    // default _blend expects.
    const float a = std::clamp(c.a, 0.0f, 1.0f) * opacity;
    _buffer[i].vertices = transform.apply(_triangles[i].position);
    _buffer[i].colors = Color4B(unitToByte(c.r * a), unitToByte(c.g * a), unitToByte(c.b * a), unitToByte(a));
    _buffer[i].texCoords = {0, 0};
  }
  renderer->drawTriangles(nullptr, _buffer.data(), _buffer.size(), _blend);
}

}  // namespace engine
