#pragma once
// A real OpenGL ES 2 context without a display: an EGL pbuffer on Mesa's surfaceless platform (EGL's default
// display where that platform is missing), Mesa's llvmpipe when there is no GPU. Its framebuffer is RGBA8 with an
// 8-bit stencil, sized at creation. Used by `--headless --render`, the render tests and the benchmarks.

#include <memory>

#include "engine/platform/offscreen/FramePacer.h"

namespace engine {

class OffscreenContext {
public:
  // nullptr, with one log line naming the cause, when no offscreen GL ES 2 context of that size can be made.
  // Current on the calling thread. Any thread may make one while another runs.
  static std::unique_ptr<OffscreenContext> create(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  void makeCurrent();
  // Leaves the calling thread without a current context, so another thread can make it current, and lets go of
  // what EGL keeps for the thread.
  void release();
  // Swaps, then lets at most one frame stay queued in the driver (FramePacer).
  void swapBuffers();
  const FramePacer& getFramePacer() const { return _pacer; }

private:
  OffscreenContext() = default;
  void* _display = nullptr;  // EGLDisplay, shared by every offscreen context of the process
  void* _surface = nullptr;  // EGLSurface (a pbuffer)
  void* _context = nullptr;  // EGLContext
  FramePacer _pacer;
  int _width = 0;
  int _height = 0;
};

}  // namespace engine
