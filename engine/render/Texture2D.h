#pragma once
// A texture: an image as the renderer draws it. The texture keeps its CPU image (premultiplied), so it can be
// made before any GL context exists (headless), re-uploaded when another renderer draws it, and sampled by tests.
// The backend object is created on first draw by the renderer that draws it. A render target's texture has no CPU
// image: its pixels live in the target (read them back with RenderTarget::newImage).
// Size in pixels equals content size in points (one pixel is one point).

#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderTarget;

class Texture2D : public Ref {
public:
  // Takes a copy of the image, premultiplied. nullptr for an empty image.
  static Texture2D* createWithImage(const Image& image);

  [[nodiscard]] bool initWithImage(const Image& image);
  // Replaces the pixels (same or new size); the backend object is updated on next draw.
  [[nodiscard]] bool updateWithImage(const Image& image);

  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  Size getContentSize() const { return Size{float(_pixelsWide), float(_pixelsHigh)}; }
  bool hasPremultipliedAlpha() const { return true; }

  // The CPU pixels (premultiplied, row 0 at the top); empty for a render target's texture.
  const Image& getImage() const { return _image; }
  // True when texture coordinate v = 0 is the bottom row (render targets), false for images (v = 0 is the top).
  bool isFlippedVertically() const { return _flipped; }
  RenderTarget* getRenderTarget() const { return _renderTarget; }

  // The file this texture was loaded from (set by TextureCache), or "".
  const std::string& getPath() const { return _path; }
  void setPath(const std::string& path) { _path = path; }

  // The backend object for `renderer`, made or re-made as needed. Never null for a live texture.
  RenderHandle* getHandle(Renderer* renderer);

  // Used by render targets: the texture shows the target's colour attachment.
  void initForRenderTarget(RenderTarget* target, int pixelsWide, int pixelsHigh);
  // The target is going away: the texture keeps its last picture (for the renderer that drew it).
  void detachFromRenderTarget() { _renderTarget = nullptr; }
  void setHandle(std::unique_ptr<RenderHandle> handle, const std::shared_ptr<int>& owner);

protected:
  Texture2D() = default;
  ~Texture2D() override;

private:
  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  Image _image;
  std::string _path;
  RenderTarget* _renderTarget = nullptr;
  bool _flipped = false;
  std::unique_ptr<RenderHandle> _handle;
  std::weak_ptr<int> _handleOwner;
  bool _dirty = false;
};

}  // namespace engine
