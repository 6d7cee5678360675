#pragma once
// A sprite drawn at any content size. SIMPLE stretches the whole image over the content box; SLICE cuts the
// image into nine parts by its cap insets and keeps the four corners at their pixel size, stretching the edges
// along one axis and the centre along both. When the content box is smaller than two corners, the corners
// shrink in proportion so they still meet.
//
// Cap insets are a rectangle in image pixels measured from the top-left corner: its origin is the left and top
// inset, its size the centre part. Rect::ZERO (the default) means the middle third of each side.

#include "engine/scene/Sprite.h"

namespace engine::ui {

class Scale9Sprite : public Sprite {
public:
  enum class RenderingType { SIMPLE, SLICE };

  static Scale9Sprite* create();
  static Scale9Sprite* create(const std::string& file);

  void setRenderingType(RenderingType type) { _renderingType = type; }
  RenderingType getRenderingType() const { return _renderingType; }
  void setCapInsets(const Rect& insets) { _capInsets = insets; }
  const Rect& getCapInsets() const { return _capInsets; }
  // The insets in use: the given ones clamped to the image, or the middle third.
  Rect getEffectiveCapInsets() const;
  // The image size in pixels (the texture rectangle), independent of the content size.
  Size getOriginalSize() const { return getTextureRect().size; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  Scale9Sprite() = default;
  ~Scale9Sprite() override = default;

  RenderingType _renderingType = RenderingType::SIMPLE;
  Rect _capInsets;
  V2F_C4B_T2F_Quad _quads[9];
};

}  // namespace engine::ui
