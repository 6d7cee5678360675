#pragma once
// Our GL renderer, noting one whole frame's draw list on request, as the GL state each draw was made with: per
// batch the program, texture, blending and scissor box it was drawn with and its vertices and indices, and every
// change of the stencil levels. A bare-GL replay of that list (BareReplay) shows what the renderer's own work costs
// beside the GL it sends. Recording reads GL state back after each draw, so only the recorded frame pays for it;
// other frames are drawn exactly as GLRenderer draws them.

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/gl/GLRenderer.h"

namespace bench {

class RecordingRenderer : public engine::GLRenderer {
public:
  using StencilLevel = engine::Renderer::StencilLevel;
  using StencilPhase = engine::Renderer::StencilPhase;

  struct Op {
    enum class Kind { Batch, Stencil } kind = Kind::Batch;
    // A batch: what it was drawn with.
    GLuint program = 0;
    GLuint texture = 0;
    bool blending = true;
    engine::BlendFunc blend;
    GLint scissor[4] = {0, 0, 0, 0};  // window pixels, scissor always on
    float alphaThreshold = -1;        // the program's alpha threshold (-1: the program has none)
    std::vector<engine::V2F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    bool quadsOnly = true;
    // A stencil change: the levels from then on (empty: stencil off), and whether the top one's bit is cleared
    // inside its box first.
    std::vector<StencilLevel> levels;
    bool clearTopBit = false;
  };
  struct DrawList {
    engine::Rect world;     // design points shown in the viewport
    engine::Rect viewport;  // window pixels, lower-left origin
    GLuint framebuffer = 0;
    std::vector<Op> ops;
    // Why the frame cannot be replayed (empty: it can): a bare replay draws one window frame from its first clear
    // to its end and nothing else.
    std::string unusable;
  };

  // Notes the next whole frame into `into` (cleared first); the recording stops at the frame's end.
  void record(DrawList* into) { _into = into; }

protected:
  void onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) override;
  void onEndFrame() override;
  void applySurface(const Surface& surface) override;
  void applyStencil(const std::vector<StencilLevel>& levels, bool clearTopBit) override;
  void clearSurface(const engine::Color4F& color, const std::vector<StencilLevel>& levels) override;
  void submitBatch(const Batch& batch) override;

private:
  DrawList* _into = nullptr;
  bool _recording = false;  // inside the frame being noted
  float _writeThreshold = -1;
};

}  // namespace bench
