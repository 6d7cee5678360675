#pragma once
// A recorded frame's draw list (RecordingRenderer) drawn again with bare GL: the renderer's own programs, one vertex
// buffer and layout, a static quad index buffer; per frame the state the list needs is set once (framebuffer,
// viewport, attributes, projection), then the clear, the stencil changes, and per batch the program, texture,
// blending and scissor when they change, the vertex upload and the draw. No batching, measuring or state tracking
// beyond "did it change": what is left of a frame's time is what the list itself costs GL.
//
// Without stencil, the clipped children are drawn with a shader that looks the stencil's picture up itself, at
// the fragment's window position, and the stencil's own draw is skipped: the floor for any way of clipping. That
// needs each stencil level alone (not nested) and its picture one upright quad showing a whole texture with
// lower-left texture origin and opaque vertex colours (a render target's texture laid over the window, as the cut
// mask is); otherwise isMaskable() says why not.

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"

namespace bench {

class BareReplay {
public:
  // Needs the context the list was recorded with (the programs and textures are the renderer's) and keeps a
  // reference to the list.
  explicit BareReplay(const RecordingRenderer::DrawList& list);
  ~BareReplay();
  BareReplay(const BareReplay&) = delete;
  BareReplay& operator=(const BareReplay&) = delete;

  // False when the mask shader did not build (the no-stencil replay is then not drawn).
  bool hasMaskProgram() const { return _masked != 0; }
  // Empty when the list can be drawn without stencil, else why not.
  const std::string& whyNotMaskable() const { return _notMaskable; }
  bool isMaskable() const { return _notMaskable.empty() && _masked != 0; }

  // Draws the whole list into the list's framebuffer, with the stencil as recorded or with the mask in the shader.
  void draw(bool withStencil);

private:
  using Op = RecordingRenderer::Op;
  using StencilLevel = RecordingRenderer::StencilLevel;
  // The state every frame starts from: another renderer shares the context between frames.
  void setUp(bool withStencil);
  void applyStencil(const Op& op);
  void applyMask(const Op* mask, const StencilLevel& level);
  // With the mask shader, or with the program it was recorded with.
  void drawBatch(const Op& op, bool masked);
  void useProgram(GLuint program);
  void setScissor(const GLint box[4]);
  std::string findWhyNotMaskable() const;

  struct Program {
    GLuint id;
    GLint projection, alphaThreshold;
  };

  const RecordingRenderer::DrawList& _list;
  std::vector<Program> _programs;  // every one the list draws with, and the mask shader
  GLuint _masked = 0;
  GLint _maskRect = -1, _maskTest = -1;
  GLuint _vertexBuffer = 0, _quadIndices = 0, _indices = 0;
  std::string _notMaskable;
  // What was sent in this frame (reset by setUp).
  GLuint _program = 0, _texture = 0, _elements = 0;
  int _blendOn = -1;
  engine::BlendFunc _blend;
  float _threshold = -2;  // what the alpha-test program was last given
  GLint _scissor[4] = {0, 0, 0, 0};
  bool _scissorKnown = false;
};

}  // namespace bench
