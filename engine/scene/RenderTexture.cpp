/*
 * Lets scene content be drawn into an offscreen target and then shown, read back or saved as a
 * picture. begin() pushes the target onto the renderer's stack and end() pops it, while _drawing
 * and _drawingWith record the open pair. clear() and newImage() work inside an open pair or push
 * and pop the target themselves, and saveToFile() writes what newImage() returns. draw() maps the
 * target onto the content box as one quad, by one of three paths: damage collection, measuring or
 * ordinary textured drawing.
 */
#include "engine/scene/RenderTexture.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DamageTracker.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
  auto* node = new (std::nothrow) RenderTexture();
  if (node && node->initWithSize(width, height)) {
    node->autorelease();
    return node;
  }
  // A node that failed to initialise was never autoreleased, so it is deleted directly; deleting
  // null does nothing.
  delete node;
  return nullptr;
}

RenderTexture::~RenderTexture() {
  // This body runs before the members are destroyed, so _target is still held while the renderer
  // pops it.
  if (_drawing && _drawingWith) {
    log::warn("RenderTexture: destroyed between begin() and end(); ending it");
    _drawingWith->popRenderTarget();
  }
}

bool RenderTexture::initWithSize(int width, int height) {
  if (!Node::init()) return false;
  RenderTarget* target = RenderTarget::create(width, height);
  if (!target) {
    log::warn("RenderTexture: cannot make a %d × %d target", width, height);
    return false;
  }
  _target = target;
  // One point per pixel: a 256 × 128 target gives a 256 × 128 content box. A later change of
  // content size only stretches the picture, which is why draw() works out its own scale.
  setContentSize(Size(float(width), float(height)));
  return true;
}

Renderer* RenderTexture::getRenderer() const {
  // A renderer set on the node wins over the Director's. The result is null when there is neither,
  // and callers have to handle that.
  if (_renderer) return _renderer;
  return Director::hasInstance() ? Director::getInstance()->getRenderer() : nullptr;
}

void RenderTexture::begin() {
  // Pairs do not nest: a second begin() pushes nothing, so the first end() closes the pair.
  if (_drawing) {
    log::warn("RenderTexture: begin() while already drawing; ignored");
    return;
  }
  Renderer* renderer = getRenderer();
  if (!renderer || !_target) {
    log::warnOnce("RenderTexture.noRenderer", "RenderTexture: no renderer to draw with; begin() ignored");
    return;
  }
  renderer->pushRenderTarget(_target.get());
  _drawing = true;
  // Remembered so that end() pops the renderer that was pushed, even if setRenderer() is called in
  // between.
  _drawingWith = renderer;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  // The target has to be pushed first, because the renderer clears its current target. _drawing is
  // still false if begin() found no renderer. Colours are premultiplied here: (1, 0.5, 0, 0.5)
  // clears to (0.5, 0.25, 0, 0.5).
  if (_drawing) _drawingWith->clear(Color4F(r * a, g * a, b * a, a));
}

void RenderTexture::clear(float r, float g, float b, float a) {
  if (_drawing) {
    _drawingWith->clear(Color4F(r * a, g * a, b * a, a));
    return;
  }
  // Outside a pair, a short one is opened just for the clear, and the previous target is current
  // again afterwards.
  begin();
  if (!_drawing) return;
  _drawingWith->clear(Color4F(r * a, g * a, b * a, a));
  end();
}

void RenderTexture::end() {
  if (!_drawing) {
    log::warn("RenderTexture: end() without begin()");
    return;
  }
  if (_drawingWith->getCurrentRenderTarget() != _target.get()) {
    log::warn("RenderTexture: end() while another target is on top; ending in order");
  }
  _drawingWith->popRenderTarget();
  _drawing = false;
  _drawingWith = nullptr;
}

Image RenderTexture::newImage() {
  Image image;
  if (!_target) return image;
  const Rect all(0, 0, float(_target->getPixelsWide()), float(_target->getPixelsHigh()));
  if (_drawing) {
    // A failed read empties the image, so callers can test isEmpty() and never see partial pixels.
    if (!_drawingWith->readPixels(all, image)) image.clear();
    return image;
  }
  Renderer* renderer = getRenderer();
  if (!renderer) {
    log::warn("RenderTexture: no renderer to read the picture with");
    return image;
  }
  // The target is made current only for the read; the pop must follow whether or not the read
  // succeeds.
  renderer->pushRenderTarget(_target.get());
  if (!renderer->readPixels(all, image)) image.clear();
  renderer->popRenderTarget();
  return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
  // Checked before path.front(), which is undefined on an empty string.
  if (path.empty()) {
    log::warn("RenderTexture: saveToFile with an empty path");
    return false;
  }
  // A leading slash marks an absolute path. Otherwise the writable path and the given one are
  // joined as they are, with no separator added.
  const std::string full = path.front() == '/' ? path : FileUtils::getInstance()->getWritablePath() + path;
  const Image image = newImage();
  if (image.isEmpty()) return false;
  return image.saveToFile(full);
}

void RenderTexture::draw(Renderer* renderer, const AffineTransform& transform, uint32_t) {
  // While the pair is open the target is being written to, so it cannot also be sampled as a
  // texture.
  if (!renderer || !_target || _drawing) return;
  const float w = _contentSize.width;
  const float h = _contentSize.height;
  if (DamageTracker* damage = DamageTracker::collecting()) {
    // What was drawn into the target since the last frame is damage where it shows. The measured draw is the whole
    // target in the node's colour, untextured, so its signature follows the node and not the picture.
    Rect changed;
    if (_target->takeChangedPixels(&changed)) {
      // Converts target pixels to content points. With 200 pixels shown 100 points wide, sx is
      // 0.5, so a change at x = 40 of width 20 becomes x = 20 of width 10 before the transform.
      const float sx = w / float(_target->getPixelsWide());
      const float sy = h / float(_target->getPixelsHigh());
      damage->addDamage(transform.applyToRect(
          Rect(changed.getMinX() * sx, changed.getMinY() * sy, changed.size.width * sx, changed.size.height * sy)));
    }
    const Color4B color = premultipliedColor(_displayedColor, _displayedOpacity);
    V2F_C4B_T2F_Quad whole;
    whole.bl = {transform.apply(Vec2(0, 0)), color, {0, 0}};
    whole.br = {transform.apply(Vec2(w, 0)), color, {1, 0}};
    whole.tl = {transform.apply(Vec2(0, h)), color, {0, 1}};
    whole.tr = {transform.apply(Vec2(w, h)), color, {1, 1}};
    renderer->drawQuads(nullptr, &whole, 1, _blend);
    return;
  }
  if (renderer->isMeasuring() && (_blend.dst == BlendFunc::ONE || _blend.dst == BlendFunc::ONE_MINUS_SRC_ALPHA)) {
    // Transparent texels leave the surface as it is under this blend (and never count in a stencil with an
    // alpha threshold below 1): what can show is only the part of the target that was drawn into.
    Rect drawn;
    // If nothing was drawn into the target, no quad is reported at all.
    if (!_target->getDrawnPixels(&drawn)) return;
    const float sx = w / float(_target->getPixelsWide());
    const float sy = h / float(_target->getPixelsHigh());
    const float x0 = drawn.getMinX() * sx, y0 = drawn.getMinY() * sy;
    const float x1 = drawn.getMaxX() * sx, y1 = drawn.getMaxY() * sy;
    V2F_C4B_T2F_Quad part;
    // Only the positions matter in this quad: it is drawn without a texture, so the node's colour
    // and the texture coordinates are left at plain values.
    part.bl = {transform.apply(Vec2(x0, y0)), Color4B(), {0, 0}};
    part.br = {transform.apply(Vec2(x1, y0)), Color4B(), {1, 0}};
    part.tl = {transform.apply(Vec2(x0, y1)), Color4B(), {0, 1}};
    part.tr = {transform.apply(Vec2(x1, y1)), Color4B(), {1, 1}};
    renderer->drawQuads(nullptr, &part, 1);
    return;
  }
  const Color4B color = premultipliedColor(_displayedColor, _displayedOpacity);
  // The target's texture keeps its bottom row at v = 0, so v runs up with y.
  V2F_C4B_T2F_Quad quad;
  quad.bl = {transform.apply(Vec2(0, 0)), color, {0, 0}};
  quad.br = {transform.apply(Vec2(w, 0)), color, {1, 0}};
  quad.tl = {transform.apply(Vec2(0, h)), color, {0, 1}};
  quad.tr = {transform.apply(Vec2(w, h)), color, {1, 1}};
  renderer->drawQuads(_target->getTexture(), &quad, 1, _blend);
}

}  // namespace engine
