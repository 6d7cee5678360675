/*
 * Keeps an image's pixels on the CPU until a renderer first asks for a handle, then uploads them.
 * Setting an image only stores premultiplied pixels and marks them dirty; getHandle() later
 * creates or updates the backend object. Pixels that came from a file are dropped after upload and
 * decoded again when another upload needs them. A texture tied to a render target has no CPU
 * pixels and gets its handle from that target.
 */
#include "engine/render/Texture2D.h"

#include <atomic>
#include <new>

#include "engine/base/Log.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/RenderTarget.h"

namespace engine {

namespace {
// Textures may be made on any thread (a label's text is prepared ahead of the first frame).
uint64_t nextSerial() {
  static std::atomic<uint64_t> counter{0};
  // The increment comes first, so the first serial is 1 and 0 is never handed out; being atomic,
  // it gives two threads different numbers.
  return ++counter;
}
}  // namespace

uint64_t Texture2D::getContentSerial() const {
  // Kept apart from the image serials by the top bit.
  return _renderTarget ? (uint64_t(1) << 63) | _renderTarget->getChangeSerial() : _serial;
}

Texture2D* Texture2D::createWithImage(const Image& image) {
  auto* texture = new (std::nothrow) Texture2D();
  if (texture && texture->initWithImage(image)) {
    texture->autorelease();
    return texture;
  }
  // Reached with null after a failed allocation, which delete ignores, or with a texture not yet
  // autoreleased, so it can be deleted directly.
  delete texture;
  return nullptr;
}

Texture2D* Texture2D::createWithImage(Image&& image) {
  auto* texture = new (std::nothrow) Texture2D();
  if (texture && texture->initWithImage(std::move(image))) {
    texture->autorelease();
    return texture;
  }
  delete texture;
  return nullptr;
}

Texture2D* Texture2D::createWithFileImage(Image&& image, const std::string& path) {
  Texture2D* texture = createWithImage(std::move(image));
  if (!texture) return nullptr;
  texture->_path = path;
  // Must follow creation, because initWithImage() resets this flag. With an empty path the pixels
  // stay in memory after upload.
  texture->_reloadable = !path.empty();
  return texture;
}

Texture2D::~Texture2D() = default;

bool Texture2D::initWithImage(const Image& image) {
  if (image.isEmpty()) {
    log::warn("Texture2D: cannot make a texture of an empty image");
    return false;
  }
  Image copy = image;
  return initWithImage(std::move(copy));
}

bool Texture2D::initWithImage(Image&& image) {
  if (image.isEmpty()) {
    log::warn("Texture2D: cannot make a texture of an empty image");
    return false;
  }
  _image = std::move(image);
  _image.premultiplyAlpha();
  _shape = ImageShape::of(_image);
  _serial = nextSerial();
  // New pixels need not match the file at _path, so they must be kept rather than decoded from it
  // again.
  _reloadable = false;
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
  _shape = ImageShape();
  _reloadable = false;
  _handle.reset();
  _handleOwner.reset();
  _dirty = false;
}

const Image& Texture2D::pixelsForUpload() {
  if (!_image.isEmpty() || !_reloadable) return _image;
  std::vector<uint8_t> bytes;
  std::string reason = "cannot be read";
  Image decoded;
  // The size must match because _pixelsWide and _pixelsHigh are already in use: a 64 x 64 texture
  // whose file is now 128 x 64 gets the placeholder.
  if (readImageFile(_path, bytes) && decoded.decodePng(bytes.data(), bytes.size(), reason) &&
      decoded.getWidth() == _pixelsWide && decoded.getHeight() == _pixelsHigh) {
    decoded.premultiplyAlpha();
    _image = std::move(decoded);
    return _image;
  }
  if (!decoded.isEmpty()) reason = "changed size since it was loaded";
  // The file went away or changed under us: show the missing-image colour at the size already laid out.
  log::warnOnce("Texture2D.reload:" + _path, "Texture2D: image \"%s\" %s; showing the placeholder colour",
                _path.c_str(), reason.c_str());
  if (!_image.initWithColor(_pixelsWide, _pixelsHigh, Color4B{255, 0, 255, 255}, true)) _image.clear();
  return _image;
}

void Texture2D::releaseUploadedPixels() {
  // Other textures keep their pixels, the only source for an upload to another renderer.
  if (_reloadable) _image.clear();
}

void Texture2D::setHandle(std::unique_ptr<RenderHandle> handle, const std::shared_ptr<int>& owner) {
  _handle = std::move(handle);
  _handleOwner = owner;
  _dirty = false;
}

RenderHandle* Texture2D::getHandle(Renderer* renderer) {
  if (!renderer) return nullptr;
  const auto& identity = renderer->getIdentity();
  // The owner is held weakly: once its renderer's identity is gone, lock() gives null, which
  // doesn't match, and the handle is made anew.
  const bool current = _handle && _handleOwner.lock() == identity;
  if (_renderTarget) {
    // The target makes its framebuffer and colour texture together; that also sets our handle.
    if (!current) _renderTarget->getHandle(renderer);
    return _handle.get();
  }
  if (!current) {
    _handle = renderer->createTextureHandle(pixelsForUpload());
    _handleOwner = identity;
    _dirty = false;
    releaseUploadedPixels();
  } else if (_dirty) {
    renderer->updateTextureHandle(_handle.get(), pixelsForUpload());
    _dirty = false;
    releaseUploadedPixels();
  }
  return _handle.get();
}

}  // namespace engine
