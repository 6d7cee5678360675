/*
 * Shares textures by key, so a picture asked for twice is decoded once while it stays in the map.
 * addImage resolves the path, looks it up, and otherwise reads, decodes and inserts; a failure
 * yields one shared placeholder. insert and erase keep the byte count that is compared with the
 * budget, and removeUnusedTextures sums it afresh. endFrame runs the delayed sweeps, either at
 * once for a pending switch or after enough frames over budget.
 */
#include "engine/render/TextureCache.h"

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/ImageFiles.h"

namespace engine {

namespace {
TextureCache* instance = nullptr;
constexpr int PLACEHOLDER_SIDE = 64;
}  // namespace

TextureCache* TextureCache::getInstance() {
  if (!instance) instance = new TextureCache();
  return instance;
}

void TextureCache::destroyInstance() {
  delete instance;
  instance = nullptr;
}

std::string TextureCache::resolve(const std::string& path) const { return resolveImagePath(path); }

Texture2D* TextureCache::getPlaceholderTexture() {
  // Made on first need and held outside _textures, so sweeps leave it alone and it does not count
  // toward the budget.
  if (!_placeholder) {
    Image image;
    if (image.initWithColor(PLACEHOLDER_SIDE, PLACEHOLDER_SIDE, Color4B{255, 0, 255, 255})) {
      _placeholder = Texture2D::createWithImage(image);
      if (_placeholder) _placeholder->setPath("<placeholder>");
    }
  }
  return _placeholder.get();
}

Texture2D* TextureCache::addImage(const std::string& path) {
  const std::string full = resolve(path);
  if (full.empty()) {
    log::warnOnce("TextureCache.missing:" + path, "TextureCache: image \"%s\" not found; showing the placeholder",
                  path.c_str());
    return getPlaceholderTexture();
  }
  auto found = _textures.find(full);
  if (found != _textures.end()) return found->second.get();
  std::vector<uint8_t> bytes;
  if (!readImageFile(full, bytes)) {
    log::warnOnce("TextureCache.missing:" + full, "TextureCache: image \"%s\" cannot be read; showing the placeholder",
                  full.c_str());
    return getPlaceholderTexture();
  }
  Image image;
  std::string reason;
  if (!image.decodePng(bytes.data(), bytes.size(), reason)) {
    log::warnOnce("TextureCache.corrupt:" + full, "TextureCache: image \"%s\" (%s); showing the placeholder",
                  full.c_str(), reason.c_str());
    return getPlaceholderTexture();
  }
  Texture2D* texture = Texture2D::createWithFileImage(std::move(image), full);
  if (!texture) return getPlaceholderTexture();
  return insert(full, texture);
}

Texture2D* TextureCache::insert(const std::string& key, Texture2D* texture) {
  // Over budget: what no scene uses any more goes first. The new texture is not in the map yet, so it stays.
  if (_budget > 0 && _bytes + texture->getByteSize() > _budget) removeUnusedTextures();
  _textures[key] = texture;
  _bytes += texture->getByteSize();
  return texture;
}

void TextureCache::erase(std::unordered_map<std::string, RefPtr<Texture2D>>::iterator it) {
  // A texture given new pixels since it was inserted may be larger than what was counted. With 400
  // bytes counted (10 × 10) and 1600 now (20 × 20), the clamp gives 0 where the unsigned count
  // would wrap around.
  _bytes -= std::min(_bytes, it->second->getByteSize());
  _textures.erase(it);
}

void TextureCache::endFrame() {
  if (_switchPending) {
    _switchPending = false;
    _framesSinceCheck = 0;
    removeUnusedTextures();
    return;
  }
  if (_budget == 0 || _bytes <= _budget) return;
  // Counts only frames that end over budget. When everything is still in use a sweep frees
  // nothing, and this keeps it from running on every frame.
  if (++_framesSinceCheck < BUDGET_CHECK_FRAMES) return;
  _framesSinceCheck = 0;
  removeUnusedTextures();
}

size_t TextureCache::removeUnusedTextures() {
  size_t removed = 0;
  // The byte count is summed again from what stays: a texture given new pixels may have changed size meanwhile.
  _bytes = 0;
  for (auto it = _textures.begin(); it != _textures.end();) {
    // A single reference is the map's own, so nobody else holds the texture.
    if (it->second->getReferenceCount() == 1) {
      it = _textures.erase(it);
      ++removed;
    } else {
      _bytes += it->second->getByteSize();
      ++it;
    }
  }
#if defined(__GLIBC__)
  // The pixels just freed (and a software GL driver's copies of them) lie in the heap among live blocks; hand the
  // free pages back to the system so the resident size falls with them.
  if (removed > 0) malloc_trim(0);
#endif
  return removed;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
  auto found = _textures.find(key);
  // An existing key wins and the new image is ignored.
  if (found != _textures.end()) return found->second.get();
  Texture2D* texture = Texture2D::createWithImage(image);
  if (!texture) return getPlaceholderTexture();
  texture->setPath(key);
  return insert(key, texture);
}

// The key is tried as given first, since textures added from memory have keys that need not
// resolve to a file. Nothing is loaded here, and a miss gives null, not the placeholder.
Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
  auto found = _textures.find(path);
  if (found == _textures.end()) {
    const std::string full = resolve(path);
    if (full.empty()) return nullptr;
    found = _textures.find(full);
  }
  return found == _textures.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
  if (!texture) return;
  for (auto it = _textures.begin(); it != _textures.end(); ++it) {
    if (it->second.get() == texture) {
      // Erasing invalidates the iterator, so the loop must end here.
      erase(it);
      return;
    }
  }
}

void TextureCache::removeTextureForKey(const std::string& path) {
  auto found = _textures.find(path);
  if (found == _textures.end()) {
    const std::string full = resolve(path);
    if (!full.empty()) found = _textures.find(full);
  }
  if (found != _textures.end()) erase(found);
}

void TextureCache::removeAllTextures() {
  // Textures still in use leave the map too. Their holders keep them alive, but the next addImage
  // for the same path makes a second texture.
  _textures.clear();
  _bytes = 0;
}

}  // namespace engine
