#pragma once
// Solid shapes in node coordinates: rectangles, triangles, polygons. Every shape is drawn without a texture, so
// consecutive draw nodes (and colour layers) with the same blend function share one draw call; the game stamps its
// cut mask with one throw-away draw node per stamp and they all batch together.
//
// Colours are straight (not premultiplied) and are multiplied by the node's displayed opacity when drawn.

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
  static DrawNode* create();

  // The axis-aligned rectangle between two corners.
  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
  // A convex polygon, filled as a fan from its first vertex.
  void drawSolidPoly(const Vec2* vertices, size_t count, const Color4F& color);
  // Forgets every shape.
  void clear();
  bool isEmpty() const { return _triangles.empty(); }
  size_t getTriangleCount() const { return _triangles.size() / 3; }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  DrawNode() = default;
  ~DrawNode() override = default;

  struct Vertex {
    Vec2 position;  // node space
    Color4F color;  // straight
  };
  std::vector<Vertex> _triangles;    // three per triangle
  std::vector<V2F_C4B_T2F> _buffer;  // world-space vertices of the last draw, reused
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
