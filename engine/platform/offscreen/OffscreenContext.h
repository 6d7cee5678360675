#pragma once
// A real OpenGL ES 2 context without a display: SDL's offscreen video driver on EGL (Mesa's llvmpipe when there
// is no GPU). Its window framebuffer is RGBA8 with an 8-bit stencil, sized at creation. Used by
// `--headless --render`, the render tests and the benchmarks.

#include <memory>

#include "engine/platform/offscreen/FramePacer.h"

namespace engine {

class OffscreenContext {
public:
  // nullptr, with one log line naming the cause, when no offscreen GL ES 2 context can be made.
  static std::unique_ptr<OffscreenContext> create(int width, int height);
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  void makeCurrent();
  // Swaps, then lets at most one frame stay queued in the driver (FramePacer).
  void swapBuffers();
  const FramePacer& getFramePacer() const { return _pacer; }

private:
  OffscreenContext() = default;
  void* _window = nullptr;   // SDL_Window
  void* _context = nullptr;  // SDL_GLContext
  FramePacer _pacer;
  int _width = 0;
  int _height = 0;
};

}  // namespace engine
