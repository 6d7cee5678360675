#pragma once
// A solid rectangle of the node's content size in its displayed colour and opacity. create(colour) sets the
// node's colour to the RGB bytes and its opacity to the alpha byte, so fades act on it like on any node.

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class LayerColor : public Node {
public:
  // The size of the window (the Director's design size).
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  virtual bool initWithColor(const Color4B& color, float width, float height);

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  LayerColor() = default;
  ~LayerColor() override = default;

  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
