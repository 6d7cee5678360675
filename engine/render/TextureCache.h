#pragma once
// Textures loaded from image files, shared by path. A process-wide singleton (TextureCache::getInstance()),
// independent of the Director, so images can be loaded before the Director and its renderer exist; the
// Director's getTextureCache() returns this same instance.
// A missing or corrupt file yields a shared 64 × 64 magenta placeholder and one warning per path.

#include <string>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
  static TextureCache* getInstance();
  static void destroyInstance();

  // Keyed by the resolved full path (asset paths through FileUtils). Never null: the placeholder stands in for a
  // file that cannot be read. isPlaceholder() tells them apart.
  Texture2D* addImage(const std::string& path);
  // A texture from an image already in memory, cached under `key`.
  Texture2D* addImage(const Image& image, const std::string& key);
  // The cached texture for a path, or nullptr (does not load).
  Texture2D* getTextureForKey(const std::string& path) const;

  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& path);
  void removeAllTextures();

  Texture2D* getPlaceholderTexture();
  bool isPlaceholder(const Texture2D* texture) const { return texture && texture == _placeholder.get(); }

  size_t getTextureCount() const { return _textures.size(); }

private:
  TextureCache() = default;
  std::string resolve(const std::string& path) const;

  std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
  RefPtr<Texture2D> _placeholder;
};

}  // namespace engine
