#pragma once
// A texture: an image as the renderer draws it. It is made from a CPU image (premultiplied), so it can exist before
// any GL context does (headless); the backend object is created on first draw by the renderer that draws it.
// A texture made from an image in memory (text, captures, generated pictures) keeps its CPU image for its whole
// life, since nothing else could give the pixels back. A texture loaded from a file (createWithFileImage, used by
// TextureCache) gives its CPU image up once a renderer holds the pixels, and decodes the file again when another
// renderer needs them; code that reads an image's pixels on the CPU loads an Image of its own.
// A render target's texture has no CPU image: its pixels live in the target (read them back with
// Renderer::readPixels).
// Size in pixels equals content size in points (one pixel is one point).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "engine/render/ImageShape.h"
#include "engine/render/Renderer.h"

namespace engine {

class RenderTarget;

class Texture2D : public Ref {
public:
  // Takes a copy of the image, premultiplied. nullptr for an empty image.
  static Texture2D* createWithImage(const Image& image);
  static Texture2D* createWithImage(Image&& image);
  // The image decoded from the file at `path` (absolute): kept only until a renderer has it, decoded again from the
  // file when needed. nullptr for an empty image.
  static Texture2D* createWithFileImage(Image&& image, const std::string& path);

  [[nodiscard]] bool initWithImage(const Image& image);
  [[nodiscard]] bool initWithImage(Image&& image);
  // Replaces the pixels (same or new size); the backend object is updated on next draw. The texture then keeps
  // them (they no longer come from its file).
  [[nodiscard]] bool updateWithImage(const Image& image);

  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  Size getContentSize() const { return Size{float(_pixelsWide), float(_pixelsHigh)}; }
  bool hasPremultipliedAlpha() const { return true; }

  // The CPU pixels (premultiplied, row 0 at the top) while the texture holds them: always for a texture made from
  // memory, until the first draw for one loaded from a file, never for a render target's texture.
  const Image& getImage() const { return _image; }
  // True when the pixels come from a file and are given up once a renderer holds them.
  bool isReloadable() const { return _reloadable; }
  // What of the picture can show, found when the pixels were set: whether it is opaque, and the polygon around its
  // visible texels. A render target's texture has the shape of an unknown picture (neither opaque nor trimmed).
  const ImageShape& getShape() const { return _shape; }
  bool isOpaque() const { return _shape.isOpaque(); }
  // True when texture coordinate v = 0 is the bottom row (render targets), false for images (v = 0 is the top).
  bool isFlippedVertically() const { return _flipped; }
  RenderTarget* getRenderTarget() const { return _renderTarget; }
  // Differs whenever the picture does: a number of its own for every set of pixels given to any texture, and a
  // render target's change count for its texture. Two draws with the same serial show the same texels.
  uint64_t getContentSerial() const;

  // The file this texture was loaded from (set by TextureCache), or "".
  const std::string& getPath() const { return _path; }
  void setPath(const std::string& path) { _path = path; }
  // Bytes of the picture (width × height × 4), wherever it is held.
  size_t getByteSize() const { return size_t(_pixelsWide) * size_t(_pixelsHigh) * 4; }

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
  // The CPU image for a new backend object: decodes the file again when it was given up.
  const Image& pixelsForUpload();
  void releaseUploadedPixels();

  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  Image _image;
  ImageShape _shape;
  std::string _path;
  RenderTarget* _renderTarget = nullptr;
  bool _flipped = false;
  std::unique_ptr<RenderHandle> _handle;
  std::weak_ptr<int> _handleOwner;
  bool _dirty = false;
  bool _reloadable = false;
  uint64_t _serial = 0;
};

}  // namespace engine
