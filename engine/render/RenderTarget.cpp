#include "engine/render/RenderTarget.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

namespace {
// The colour texture of a target: a texture that shows the target instead of CPU pixels.
class TargetTexture : public Texture2D {
public:
  TargetTexture() = default;
};
}  // namespace

RenderTarget* RenderTarget::create(int pixelsWide, int pixelsHigh) {
  auto* target = new (std::nothrow) RenderTarget();
  if (target && target->init(pixelsWide, pixelsHigh)) {
    target->autorelease();
    return target;
  }
  delete target;
  return nullptr;
}

RenderTarget::~RenderTarget() {
  // The texture may outlive us (a sprite still shows it); it keeps the last picture but forgets the target.
  if (_texture) _texture->detachFromRenderTarget();
}

bool RenderTarget::init(int pixelsWide, int pixelsHigh) {
  if (!Image::validDimensions(pixelsWide, pixelsHigh)) {
    log::warn("RenderTarget: size %d × %d rejected", pixelsWide, pixelsHigh);
    return false;
  }
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  auto* texture = new (std::nothrow) TargetTexture();
  if (!texture) return false;
  texture->initForRenderTarget(this, pixelsWide, pixelsHigh);
  _texture = texture;
  texture->release();
  return true;
}

bool RenderTarget::getDrawnPixels(Rect* pixels) const {
  if (_drawnAny && pixels) *pixels = _drawn;
  return _drawnAny;
}

void RenderTarget::addDrawnPixels(const Rect& pixels) {
  _drawn = _drawnAny ? _drawn.unionWithRect(pixels) : pixels;
  _drawnAny = true;
  noteChanged(pixels);
}

void RenderTarget::noteCleared(bool transparent) {
  // A transparent clear changes only what had been drawn; any other colour changes every pixel.
  const Rect all(0, 0, float(_pixelsWide), float(_pixelsHigh));
  if (!transparent) {
    noteChanged(all);
  } else if (_drawnAny) {
    noteChanged(_drawn);
  }
  _drawnAny = !transparent;
  _drawn = all;
}

void RenderTarget::noteChanged(const Rect& pixels) {
  _changed = _changedAny ? _changed.unionWithRect(pixels) : pixels;
  _changedAny = true;
  ++_changeSerial;
}

bool RenderTarget::takeChangedPixels(Rect* pixels) {
  if (!_changedAny) return false;
  if (pixels) *pixels = _changed;
  _changedAny = false;
  return true;
}

RenderHandle* RenderTarget::getHandle(Renderer* renderer) {
  if (!renderer) return nullptr;
  const auto& identity = renderer->getIdentity();
  if (!_handle || _handleOwner.lock() != identity) {
    // The backend also gives the colour texture its handle.
    _handle = renderer->createRenderTargetHandle(this);
    _handleOwner = identity;
  }
  return _handle.get();
}

}  // namespace engine
