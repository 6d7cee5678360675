/*
 * Fills the node's content rectangle with one untextured quad, reading colour and opacity from the
 * base Node at each draw, so the inherited setters take effect without any extra state here.
 */
#include "engine/scene/LayerColor.h"

#include <new>

#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
  // The window size is read once, at creation; the layer does not follow later changes of it.
  Size window = Director::getInstance()->getWinSize();
  return create(color, window.width, window.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new (std::nothrow) LayerColor();
  if (layer && layer->initWithColor(color, width, height)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Node::init()) return false;
  // The colour is split between two node properties: (255, 0, 0, 128) gives a red node with
  // opacity 128.
  setColor(Color3B(color.r, color.g, color.b));
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  const Size& size = getContentSize();
  if (!renderer || size.width <= 0 || size.height <= 0) return;
  const Color4B color = premultipliedColor(getDisplayedColor(), getDisplayedOpacity());
  V2F_C4B_T2F_Quad quad;
  quad.bl = {transform.apply(Vec2(0, 0)), color, {0, 1}};
  quad.br = {transform.apply(Vec2(size.width, 0)), color, {1, 1}};
  quad.tl = {transform.apply(Vec2(0, size.height)), color, {0, 0}};
  quad.tr = {transform.apply(Vec2(size.width, size.height)), color, {1, 0}};
  // With no texture the fill comes from the vertex colours.
  renderer->drawQuads(nullptr, &quad, 1, _blend);
}

}  // namespace engine
