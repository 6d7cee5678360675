/*
 * Fills a caller's draw list with the GL state behind each draw of one frame. A list handed to
 * record() waits until a frame begins, collects stencil changes and batches in the order they are
 * submitted, and is let go when that frame ends. Anything a replay could not reproduce sets the
 * list's unusable text, where a later reason replaces an earlier one, while noting goes on.
 */
#include "RecordingRenderer.h"

#include <utility>

namespace bench {

void RecordingRenderer::onBeginFrame(const Surface& window, const PixelBox* damage, size_t damageCount) {
  GLRenderer::onBeginFrame(window, damage, damageCount);
  if (!_into) return;
  // Set only after the base call, so any hook that call runs while opening the frame is not noted.
  _recording = true;
  _into->world = window.worldRect;
  _into->viewport = window.viewport;
  _into->ops.clear();
  _into->unusable.clear();
  if (damageCount > 0) _into->unusable = "a partial frame";
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  _into->framebuffer = GLuint(framebuffer);
  _writeThreshold = -1;
}

void RecordingRenderer::onEndFrame() {
  GLRenderer::onEndFrame();
  // A list handed over in mid-frame stays pending here and is filled by the next frame.
  if (!_recording) return;
  _recording = false;
  _into = nullptr;
}

void RecordingRenderer::applySurface(const Surface& surface) {
  if (_recording && surface.target) _into->unusable = "a render target drawn into during the frame";
  GLRenderer::applySurface(surface);
}

void RecordingRenderer::applyStencil(const std::vector<StencilLevel>& levels, bool clearTopBit) {
  GLRenderer::applyStencil(levels, clearTopBit);
  if (!_recording) return;
  Op op;
  op.kind = Op::Kind::Stencil;
  op.levels = levels;
  op.clearTopBit = clearTopBit;
  _into->ops.push_back(std::move(op));
  const bool writing = !levels.empty() && levels.back().phase == StencilPhase::Write;
  // Kept for the batches that follow: writing with threshold 0 stores 0, while threshold 1, or a
  // top level not in its write phase, stores -1.
  _writeThreshold = writing && levels.back().alphaThreshold < 1 ? levels.back().alphaThreshold : -1;
}

void RecordingRenderer::clearSurface(const engine::Color4F& color, const std::vector<StencilLevel>& levels) {
  if (_recording) _into->unusable = "a clear during the frame";
  GLRenderer::clearSurface(color, levels);
}

void RecordingRenderer::submitBatch(const Batch& batch) {
  // Draws first, because the queries below read the state this draw leaves bound.
  GLRenderer::submitBatch(batch);
  if (!_recording) return;
  if (batch.damageTest) _into->unusable = "a draw tested against the damage";
  Op op;
  GLint value = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  op.program = GLuint(value);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  op.texture = GLuint(value);
  op.blending = glIsEnabled(GL_BLEND) == GL_TRUE;
  op.blend = batch.blend;
  glGetIntegerv(GL_SCISSOR_BOX, op.scissor);
  if (glIsEnabled(GL_SCISSOR_TEST) != GL_TRUE) _into->unusable = "a draw without a scissor";
  // The alpha-test program has the threshold uniform; the normal one does not.
  op.alphaThreshold = glGetUniformLocation(op.program, "u_alphaThreshold") >= 0 ? _writeThreshold : -1;
  op.vertices.assign(batch.vertices, batch.vertices + batch.vertexCount);
  op.indices.assign(batch.indices, batch.indices + batch.indexCount);
  op.quadsOnly = batch.quadsOnly;
  _into->ops.push_back(std::move(op));
}

}  // namespace bench
