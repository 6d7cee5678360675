#include "engine/render/Texture2D.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"

namespace engine {

Texture2D* Texture2D::createWithImage(const Image& image) {
  auto* texture = new (std::nothrow) Texture2D();
  if (texture && texture->initWithImage(image)) {
    texture->autorelease();
    return texture;
  }
  delete texture;
  return nullptr;
}

Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(const Image& image) {
  if (image.isEmpty()) {
    log::warn("Texture2D: cannot make a texture of an empty image");
    return false;
  }
  _image = image;
  _image.premultiplyAlpha();
  _pixelsWide = _image.getWidth();
  _pixelsHigh = _image.getHeight();
  _renderTarget = nullptr;
  _flipped = false;
  _dirty = true;
  return true;
}

bool Texture2D::updateWithImage(const Image& image) {
  if (_renderTarget) {
    log::warn("Texture2D: a render target's texture cannot take CPU pixels");
    return false;
  }
  return initWithImage(image);
}

void Texture2D::initForRenderTarget(RenderTarget* target, int pixelsWide, int pixelsHigh) {
  _renderTarget = target;
  _flipped = true;
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  _image.clear();
  _handle.reset();
  _handleOwner.reset();
  _dirty = false;
}

void Texture2D::setHandle(std::unique_ptr<RenderHandle> handle, const std::shared_ptr<int>& owner) {
  _handle = std::move(handle);
  _handleOwner = owner;
  _dirty = false;
}

RenderHandle* Texture2D::getHandle(Renderer* renderer) {
  if (!renderer) return nullptr;
  const auto& identity = renderer->getIdentity();
  const bool current = _handle && _handleOwner.lock() == identity;
  if (_renderTarget) {
    // The target makes its framebuffer and colour texture together; that also sets our handle.
    if (!current) _renderTarget->getHandle(renderer);
    return _handle.get();
  }
  if (!current) {
    _handle = renderer->createTextureHandle(_image);
    _handleOwner = identity;
    _dirty = false;
  } else if (_dirty) {
    renderer->updateTextureHandle(_handle.get(), _image);
    _dirty = false;
  }
  return _handle.get();
}

}  // namespace engine
