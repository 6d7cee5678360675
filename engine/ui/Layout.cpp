/*
 * Paints a widget's content box as a single quad without a texture, transforming the corners here
 * so that rotation and scale carry over. The quad is rebuilt from the current size, colour and
 * opacity on each draw, so the setters only store values.
 */
#include "engine/ui/Layout.h"

#include <new>

namespace engine::ui {

Layout* Layout::create() {
  auto* layout = new (std::nothrow) Layout();
  if (layout && layout->init()) {
    layout->autorelease();
    return layout;
  }
  delete layout;
  return nullptr;
}

bool Layout::init() {
  if (!Widget::init()) return false;
  // Must follow Widget::init(), which sets the anchor to the centre.
  setAnchorPoint(Vec2(0, 0));
  return true;
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  if (!renderer || _backGroundColorType != BackGroundColorType::SOLID) return;
  const Size& size = getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  const Color3B& tint = getDisplayedColor();
  const Color3B color(uint8_t(_backGroundColor.r * tint.r / 255), uint8_t(_backGroundColor.g * tint.g / 255),
                      uint8_t(_backGroundColor.b * tint.b / 255));
  // Opacities multiply as fractions of 255: 128 with 128 gives 128 * 128 / 255 = 64.
  const auto opacity = uint8_t(_backGroundColorOpacity * getDisplayedOpacity() / 255);
  const Color4B vertex = premultipliedColor(color, opacity);
  V2F_C4B_T2F_Quad quad;
  quad.bl = {transform.apply(Vec2(0, 0)), vertex, {0, 1}};
  quad.br = {transform.apply(Vec2(size.width, 0)), vertex, {1, 1}};
  quad.tl = {transform.apply(Vec2(0, size.height)), vertex, {0, 0}};
  quad.tr = {transform.apply(Vec2(size.width, size.height)), vertex, {1, 0}};
  renderer->drawQuads(nullptr, &quad, 1);
}

}  // namespace engine::ui
