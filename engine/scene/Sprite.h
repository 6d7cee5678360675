#pragma once
// A node that shows a texture (or a rectangle of one) at its content size, tinted by its displayed colour and
// opacity. Colours reach the renderer premultiplied (the renderer's convention).

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class ImageShape;
class Texture2D;

class Sprite : public Node {
public:
  // An empty sprite: no texture, zero size, draws nothing.
  static Sprite* create();
  // A missing or corrupt file shows the texture cache's placeholder (and is logged by the cache).
  static Sprite* create(const std::string& file);
  // `rect` in texture pixels, origin at the image's top-left corner.
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);

  bool init() override;
  virtual bool initWithFile(const std::string& file);
  virtual bool initWithTexture(Texture2D* texture);

  // Shows the whole texture and takes its size as the content size.
  void setTexture(const std::string& file);
  virtual void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture.get(); }

  // Shows part of the texture (pixels, origin top-left) and takes the rectangle's size as the content size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return _textureRect; }

  void setFlippedX(bool flipped) { _flippedX = flipped; }
  bool isFlippedX() const { return _flippedX; }
  void setFlippedY(bool flipped) { _flippedY = flipped; }
  bool isFlippedY() const { return _flippedY; }

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  // The texture coordinate shown at a point of the content box given in fractions ((0, 0) lower left, (1, 1)
  // upper right), honouring the texture rectangle, flips and the texture's row order.
  Tex2F texCoordAt(float fx, float fy) const;

  // Shows the frame's image (through the texture cache), at its size.
  void setAnimationFrame(const AnimationFrame& frame) override;

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  Sprite() = default;
  ~Sprite() override;
  template <class Init>
  static Sprite* make(Init&& init);

  RefPtr<Texture2D> _texture;
  Rect _textureRect;
  bool _flippedX = false;
  bool _flippedY = false;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;

private:
  // Everything the corner texture coordinates depend on. draw() compares it with the key of the cached corners
  // and recomputes them only when it differs, so a change made any way (a texture updated in place, a new
  // rectangle, a flip) shows on the next draw.
  struct TexCoordKey {
    const Texture2D* texture = nullptr;
    int pixelsWide = 0;
    int pixelsHigh = 0;
    bool textureFlipped = false;
    Rect textureRect;
    bool flippedX = false;
    bool flippedY = false;
    bool operator==(const TexCoordKey&) const = default;
  };
  TexCoordKey texCoordKey() const;
  bool showsWholeTexture() const;
  // World bounds of the polygon around the texture's visible texels: outside them the sprite changes no pixel.
  Rect visibleBounds(const AffineTransform& transform, const ImageShape& shape) const;

  TexCoordKey _cornerKey;
  bool _cornersValid = false;
  Tex2F _cornerBL, _cornerBR, _cornerTL, _cornerTR;
  // The premultiplied vertex colour for the displayed colour and opacity it was made from.
  Color3B _vertexColorFrom = Color3B::WHITE;
  uint8_t _vertexOpacityFrom = 255;
  Color4B _vertexColor = Color4B::WHITE;
};

}  // namespace engine
