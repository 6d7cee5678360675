#pragma once
// An offscreen RGBA8 surface with an 8-bit stencil: what is drawn between Renderer::pushRenderTarget and
// popRenderTarget lands in its texture. The backend object (framebuffer) is made on first use by the renderer.

#include <cstdint>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class RenderTarget : public Ref {
public:
  // nullptr for a size outside 1..Image::MAX_SIDE.
  static RenderTarget* create(int pixelsWide, int pixelsHigh);

  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  // The colour attachment as a texture (texture coordinate v = 0 is the bottom row).
  Texture2D* getTexture() const { return _texture.get(); }

  // The backend object for `renderer`, made or re-made as needed.
  RenderHandle* getHandle(Renderer* renderer);

  // Where anything was drawn since the target was last cleared to transparent black, in pixels (lower-left
  // origin), kept by the renderer: outside it every texel is (0, 0, 0, 0). False when nothing was drawn.
  bool getDrawnPixels(Rect* pixels) const;
  void addDrawnPixels(const Rect& pixels);
  // A clear to transparent black forgets what was drawn; a clear to any other colour counts as drawing it all.
  void noteCleared(bool transparent);

  // What changed since the last take (pixels, lower-left origin): what was drawn, and what a clear wiped. False
  // when nothing did. The node showing the target takes it once a frame to tell what of the screen to draw again.
  bool takeChangedPixels(Rect* pixels);
  // Grows with every change of the picture (the texture's content serial).
  uint64_t getChangeSerial() const { return _changeSerial; }

protected:
  RenderTarget() = default;
  ~RenderTarget() override;
  bool init(int pixelsWide, int pixelsHigh);

private:
  int _pixelsWide = 0;
  int _pixelsHigh = 0;
  RefPtr<Texture2D> _texture;
  std::unique_ptr<RenderHandle> _handle;
  std::weak_ptr<int> _handleOwner;
  void noteChanged(const Rect& pixels);

  bool _drawnAny = false;
  Rect _drawn;
  bool _changedAny = false;
  Rect _changed;
  uint64_t _changeSerial = 0;
};

}  // namespace engine
