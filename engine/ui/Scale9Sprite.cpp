/*
 * Draws an image over any content box, either whole through Sprite::draw() or as up to nine quads
 * cut by the cap insets. The slicing path turns the insets into four borders, shrinks them where
 * the box is too small, and builds matching grids of positions and image fractions. The quads are
 * refilled on each sliced draw, so a changed size or inset shows the next time.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>
#include <new>

#include "engine/render/Texture2D.h"

namespace engine::ui {

Scale9Sprite* Scale9Sprite::create() {
  auto* sprite = new (std::nothrow) Scale9Sprite();
  if (sprite && sprite->init()) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
  auto* sprite = new (std::nothrow) Scale9Sprite();
  if (sprite && sprite->initWithFile(file)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

Rect Scale9Sprite::getEffectiveCapInsets() const {
  const Size image = getOriginalSize();
  if (_capInsets.size.width <= 0 && _capInsets.size.height <= 0 && _capInsets.origin == Vec2()) {
    return Rect(image.width / 3, image.height / 3, image.width / 3, image.height / 3);
  }
  // The origin is clamped first so that the upper limit for the size cannot be negative. In an
  // image 30 wide, an origin x of 20 with a width of 40 becomes left 20, width 10, and no right
  // border.
  const float left = std::clamp(_capInsets.origin.x, 0.0f, image.width);
  const float top = std::clamp(_capInsets.origin.y, 0.0f, image.height);
  const float width = std::clamp(_capInsets.size.width, 0.0f, image.width - left);
  const float height = std::clamp(_capInsets.size.height, 0.0f, image.height - top);
  return Rect(left, top, width, height);
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (_renderingType == RenderingType::SIMPLE) {
    Sprite::draw(renderer, transform, flags);
    return;
  }
  if (!renderer || !_texture) return;
  const Size size = getContentSize();
  const Size image = getOriginalSize();
  if (size.width <= 0 || size.height <= 0 || image.width <= 0 || image.height <= 0) return;

  const Rect insets = getEffectiveCapInsets();
  float left = insets.origin.x;
  float right = image.width - insets.getMaxX();
  float top = insets.origin.y;
  float bottom = image.height - insets.getMaxY();
  // Corners that do not fit shrink together.
  const float shrinkX = left + right > size.width ? size.width / (left + right) : 1.0f;
  // Borders of 10 and 10 in a height of 10 give 10 / 20 = 0.5: both outer rows are 5 high and the
  // middle row vanishes.
  const float shrinkY = top + bottom > size.height ? size.height / (top + bottom) : 1.0f;

  // Columns and rows in node points (y up) and in fractions of the image (y up).
  const float xs[4] = {0, left * shrinkX, size.width - right * shrinkX, size.width};
  // Insets count from the top but node points count upwards, so the bottom border comes first.
  const float ys[4] = {0, bottom * shrinkY, size.height - top * shrinkY, size.height};
  // The fractions use the unshrunk borders, so a shrunken corner still shows its whole part of the
  // image.
  const float fx[4] = {0, left / image.width, 1 - right / image.width, 1};
  const float fy[4] = {0, bottom / image.height, 1 - top / image.height, 1};

  const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
  size_t count = 0;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Empty cells are skipped and the rest packed from index 0, since drawQuads() takes a
      // contiguous run.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      V2F_C4B_T2F_Quad& q = _quads[count++];
      q.bl = {transform.apply(Vec2(xs[col], ys[row])), color, texCoordAt(fx[col], fy[row])};
      q.br = {transform.apply(Vec2(xs[col + 1], ys[row])), color, texCoordAt(fx[col + 1], fy[row])};
      q.tl = {transform.apply(Vec2(xs[col], ys[row + 1])), color, texCoordAt(fx[col], fy[row + 1])};
      q.tr = {transform.apply(Vec2(xs[col + 1], ys[row + 1])), color, texCoordAt(fx[col + 1], fy[row + 1])};
    }
  }
  if (count > 0) renderer->drawQuads(_texture.get(), _quads, count, getBlendFunc());
}

}  // namespace engine::ui
