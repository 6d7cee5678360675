#pragma once
// A node that owns an offscreen RGBA8 render target (with a stencil) and shows it at its content size.
// Draw into it between begin() and end() by visiting nodes with the renderer (node->visit(renderer, transform,
// flags)); what is drawn uses world (design) points, with (0, 0) at the target's lower-left pixel and one point
// per pixel. begin()/end() work inside a frame (the frame's batch is flushed and its surface restored by end())
// and outside one (as on a touch move). As a node it draws its picture upright, so it can be a child or the
// stencil of a ClippingNode. While the renderer measures, it reports only the part of the target drawn into since
// its last clear to transparent (the rest is transparent and changes nothing under its blend), so a clipping node
// writes a window-sized mask's stencil only where the mask was drawn.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Node.h"

namespace engine {

class Renderer;

class RenderTexture : public Node {
public:
  // nullptr (with a log line) for a size outside 1..8192 per side.
  static RenderTexture* create(int width, int height);
  virtual bool initWithSize(int width, int height);

  // The renderer drawn with: the Director's unless set (tests set their own).
  void setRenderer(Renderer* renderer) { _renderer = renderer; }
  Renderer* getRenderer() const;

  void begin();
  // Clears to a straight (non-premultiplied) colour, then begins.
  void beginWithClear(float r, float g, float b, float a);
  // Clears the whole target to a straight colour; between begin and end, or on its own.
  void clear(float r, float g, float b, float a);
  void end();
  bool isDrawing() const { return _drawing; }

  RenderTarget* getRenderTarget() const { return _target.get(); }
  Texture2D* getTexture() const { return _target ? _target->getTexture() : nullptr; }
  int getPixelsWide() const { return _target ? _target->getPixelsWide() : 0; }
  int getPixelsHigh() const { return _target ? _target->getPixelsHigh() : 0; }

  // The target's pixels (premultiplied, row 0 at the top); an empty image when it cannot be read. The null
  // renderer gives a transparent image of the right size.
  Image newImage();
  // Writes the picture as a PNG (straight alpha). Relative paths go to the writable folder.
  [[nodiscard]] bool saveToFile(const std::string& path);

  void setBlendFunc(const BlendFunc& blend) { _blend = blend; }
  const BlendFunc& getBlendFunc() const { return _blend; }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
  RenderTexture() = default;
  ~RenderTexture() override;

private:
  RefPtr<RenderTarget> _target;
  Renderer* _renderer = nullptr;
  Renderer* _drawingWith = nullptr;
  bool _drawing = false;
  BlendFunc _blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
