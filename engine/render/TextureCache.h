#pragma once
// Textures loaded from image files, shared by path. A process-wide singleton (TextureCache::getInstance()),
// independent of the Director, so images can be loaded before the Director and its renderer exist; the
// Director's getTextureCache() returns this same instance.
// A missing or corrupt file yields a shared 64 × 64 magenta placeholder and one warning per path.
// The cache holds one reference to each texture. An entry nobody else holds (no sprite, label, particle system or
// atlas of a running scene or popup) is unused: removeUnusedTextures() drops those. The Director has that done at
// the end of every frame with a scene switch, and every half second while the cached textures exceed the budget
// (what bounds the textures of finished stages, which follow one another inside one scene); adding a texture over
// the budget drops them too. A texture loaded again after that decodes its file again.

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
  // Drops every entry only the cache holds; returns how many went.
  size_t removeUnusedTextures();
  // The Director's calls: a scene switch happened this frame; the frame (and its autorelease pool) is done.
  void sceneSwitched() { _switchPending = true; }
  void endFrame();
  // Frames between two budget checks at the end of frames (half a second at 60 frames a second).
  static constexpr int BUDGET_CHECK_FRAMES = 30;

  // Bytes (width × height × 4) of all cached textures, used or not.
  size_t getCachedBytes() const { return _bytes; }
  // When adding a texture takes the cached bytes above this, the unused entries go. 0 turns the check off.
  static constexpr size_t DEFAULT_BUDGET_BYTES = 24u * 1024 * 1024;
  void setBudgetBytes(size_t bytes) { _budget = bytes; }
  size_t getBudgetBytes() const { return _budget; }

  Texture2D* getPlaceholderTexture();
  bool isPlaceholder(const Texture2D* texture) const { return texture && texture == _placeholder.get(); }

  size_t getTextureCount() const { return _textures.size(); }

private:
  TextureCache() = default;
  std::string resolve(const std::string& path) const;
  Texture2D* insert(const std::string& key, Texture2D* texture);
  void erase(std::unordered_map<std::string, RefPtr<Texture2D>>::iterator it);

  std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
  RefPtr<Texture2D> _placeholder;
  size_t _bytes = 0;
  size_t _budget = DEFAULT_BUDGET_BYTES;
  bool _switchPending = false;
  int _framesSinceCheck = 0;
};

}  // namespace engine
