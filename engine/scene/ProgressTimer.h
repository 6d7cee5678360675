#pragma once
// Shows part of a sprite's image as a progress display: RADIAL sweeps clockwise from twelve o'clock about the
// midpoint (a triangle fan of the texture); BAR shows a rectangle that grows from the midpoint along the axes
// picked by the bar change rate (midpoint (0, 0) with rate (1, 0) fills from left to right).
//
// The display takes the sprite's content size; the sprite itself is kept (retained) but not added as a child.
// The vertices are rebuilt only when the percentage, type, midpoint, rate or sprite change.

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
  enum class Type { RADIAL, BAR };

  static ProgressTimer* create(Sprite* sprite);
  virtual bool initWithSprite(Sprite* sprite);

  void setType(Type type);
  Type getType() const { return _type; }
  // Clamped to 0..100.
  void setPercentage(float percentage);
  float getPercentage() const { return _percentage; }
  // Fractions of the content box: the radial centre, or where the bar grows from. Default (0.5, 0.5).
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return _midpoint; }
  // Per axis, 1 = the bar grows along it, 0 = it is shown whole. Default (1, 1).
  void setBarChangeRate(const Vec2& rate);
  const Vec2& getBarChangeRate() const { return _barChangeRate; }
  // Counter-clockwise sweep instead.
  void setReverseDirection(bool reverse);
  bool isReverseDirection() const { return _reverse; }

  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite.get(); }

  // The shown area as triangles in node space (fractions of the content box scaled to points), three vertices
  // each; what draw() hands to the renderer after the world transform. Tests read the geometry here.
  const std::vector<Vec2>& getShownTriangles() const;

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  ProgressTimer() = default;
  ~ProgressTimer() override;

  void rebuild() const;
  void buildRadial() const;
  void buildBar() const;

  RefPtr<Sprite> _sprite;
  Type _type = Type::RADIAL;
  float _percentage = 0;
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1, 1};
  bool _reverse = false;

  mutable bool _dirty = true;
  mutable Size _builtSize;
  mutable std::vector<Vec2> _fractions;  // the shown triangles in fractions of the box
  mutable std::vector<Vec2> _points;     // the same in node points
  std::vector<V2F_C4B_T2F> _vertices;    // world-space vertices of the last draw, reused
};

}  // namespace engine
