/*
 * Turns a texture, or a rectangle of one, into a single tinted quad. The create functions all pass
 * through make(), and each change of texture ends in setTextureRect(), which keeps the content
 * size equal to the rectangle. draw() computes the corner texture coordinates and the
 * premultiplied colour only when their inputs have changed. When the renderer allows trimming and
 * the whole texture is shown, it also passes the world bounds of the visible texels, or skips the
 * draw if there are none.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <new>

#include "engine/action/Animation.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Shared by the create functions: `init` gets the new sprite and returns whether it is usable. On
// success the sprite is autoreleased, so a caller who wants to keep it must retain it; on failure
// it is deleted and the result is null.
template <class Init>
Sprite* Sprite::make(Init&& init) {
  auto* sprite = new (std::nothrow) Sprite();
  if (sprite && init(sprite)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

Sprite* Sprite::create() {
  return make([](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
  return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  return make([&](Sprite* s) {
    if (!s->initWithFile(file)) return false;
    // Must come after the file is loaded, because setting a texture resets the rectangle to the
    // whole image.
    s->setTextureRect(rect);
    return true;
  });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite::~Sprite() = default;

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& file) {
  // The base setup runs before the texture is set, so the content size taken from the texture is
  // the last one written.
  if (!init()) return false;
  setTexture(file);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (!init()) return false;
  setTexture(texture);
  return true;
}

// Goes through the virtual overload, so a subclass that overrides setTexture(Texture2D*) sees
// textures loaded by name too.
void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::getInstance()->addImage(file)); }

void Sprite::setTexture(Texture2D* texture) {
  _texture = texture;
  // A null texture gives an empty rectangle and so a zero content size.
  setTextureRect(texture ? Rect(Vec2(), texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
  _textureRect = rect;
  setContentSize(rect.size);
}

Tex2F Sprite::texCoordAt(float fx, float fy) const {
  // Without a texture there are no pixel sizes to divide by, so the box maps straight onto 0..1
  // with v running down; rectangle and flips are ignored.
  if (!_texture) return {fx, 1 - fy};
  const float tw = float(_texture->getPixelsWide());
  const float th = float(_texture->getPixelsHigh());
  if (tw <= 0 || th <= 0) return {0, 0};
  // Flips mirror the fraction inside the rectangle, before it is placed in the texture, so
  // neighbouring parts of an atlas never come into view.
  if (_flippedX) fx = 1 - fx;
  if (_flippedY) fy = 1 - fy;
  const float u = (_textureRect.origin.x + fx * _textureRect.size.width) / tw;
  // Texture rectangles are measured from the image's top row; fy runs upward.
  const float rowFromTop = _textureRect.origin.y + (1 - fy) * _textureRect.size.height;
  // For a 100 × 50 texture and a rectangle at (10, 20) of size 30 × 20, the lower left corner (0,
  // 0) gives u = 10 / 100 = 0.1 and row 20 + 20 = 40, so v = 0.8, or 0.2 if the texture is stored
  // upside down.
  float v = rowFromTop / th;
  if (_texture->isFlippedVertically()) v = 1 - v;
  return {u, v};
}

void Sprite::setAnimationFrame(const AnimationFrame& frame) {
  // A frame without a file name leaves the current picture in place.
  if (!frame.file.empty()) setTexture(frame.file);
}

inline Sprite::TexCoordKey Sprite::texCoordKey() const {
  TexCoordKey key;
  // The pointer in a stored key is only compared, never followed, so the key needs no reference to
  // the texture.
  key.texture = _texture.get();
  if (key.texture) {
    key.pixelsWide = key.texture->getPixelsWide();
    key.pixelsHigh = key.texture->getPixelsHigh();
    key.textureFlipped = key.texture->isFlippedVertically();
  }
  key.textureRect = _textureRect;
  key.flippedX = _flippedX;
  key.flippedY = _flippedY;
  return key;
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  if (!renderer || !_texture) return;
  const Size& size = getContentSize();
  if (size.width <= 0 || size.height <= 0) return;
  const TexCoordKey key = texCoordKey();
  if (!_cornersValid || !(key == _cornerKey)) {
    _cornerBL = texCoordAt(0, 0);
    _cornerBR = texCoordAt(1, 0);
    _cornerTL = texCoordAt(0, 1);
    _cornerTR = texCoordAt(1, 1);
    _cornerKey = key;
    _cornersValid = true;
  }
  const Color3B& displayed = getDisplayedColor();
  const uint8_t opacity = getDisplayedOpacity();
  // The cached values start as opaque white made from white at 255, so an untinted sprite never
  // computes a colour.
  if (displayed != _vertexColorFrom || opacity != _vertexOpacityFrom) {
    _vertexColor = premultipliedColor(displayed, opacity);
    _vertexColorFrom = displayed;
    _vertexOpacityFrom = opacity;
  }
  // Only the box around the image's visible texels can change a pixel; the renderer keeps the draw inside it.
  bool trimmed = false;
  Rect visible;
  // The shape describes the whole image, so it cannot be applied to a sprite that shows only a
  // rectangle of it.
  if (renderer->isTrimmingAllowed() && showsWholeTexture()) {
    const ImageShape& shape = _texture->getShape();
    // Nothing of the image can show: drawing it would change no pixel.
    if (shape.isInvisible()) return;
    trimmed = shape.isTrimmed();
    if (trimmed) visible = visibleBounds(transform, shape);
  }
  V2F_C4B_T2F_Quad quad;
  quad.bl = {transform.apply(Vec2(0, 0)), _vertexColor, _cornerBL};
  quad.br = {transform.apply(Vec2(size.width, 0)), _vertexColor, _cornerBR};
  quad.tl = {transform.apply(Vec2(0, size.height)), _vertexColor, _cornerTL};
  quad.tr = {transform.apply(Vec2(size.width, size.height)), _vertexColor, _cornerTR};
  if (trimmed) {
    // The quad keeps its full corners and texture coordinates; `visible` only limits where it is
    // drawn, so trimming does not shift the picture.
    renderer->drawQuads(_texture.get(), &quad, 1, visible, _blend);
  } else {
    renderer->drawQuads(_texture.get(), &quad, 1, _blend);
  }
}

bool Sprite::showsWholeTexture() const {
  return _textureRect.origin.x == 0 && _textureRect.origin.y == 0 &&
         _textureRect.size.width == float(_texture->getPixelsWide()) &&
         _textureRect.size.height == float(_texture->getPixelsHigh());
}

Rect Sprite::visibleBounds(const AffineTransform& transform, const ImageShape& shape) const {
  // The polygon is in texel coordinates of the whole texture (origin top-left); each vertex becomes a point of the
  // content box, flips included, and then a world point.
  const Size& size = getContentSize();
  const float tw = float(_texture->getPixelsWide());
  const float th = float(_texture->getPixelsHigh());
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (size_t i = 0; i < shape.getVertexCount(); ++i) {
    const Vec2& texel = shape.getVertex(i);
    // Texel rows count downward and the box upward, hence the 1 - y. On a 100-pixel-wide texture,
    // x = 25 gives fx = 0.25, or 0.75 when flipped.
    float fx = texel.x / tw;
    float fy = 1 - texel.y / th;
    if (_flippedX) fx = 1 - fx;
    if (_flippedY) fy = 1 - fy;
    // Each vertex is transformed before the minimum and maximum are taken, so the box also holds
    // for rotated or skewed sprites.
    const Vec2 p = transform.apply(Vec2(fx * size.width, fy * size.height));
    // The first vertex seeds the bounds; starting from zero would stretch the box to the world
    // origin.
    if (i == 0) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      continue;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine
