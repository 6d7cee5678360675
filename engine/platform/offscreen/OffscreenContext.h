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
  // Current on the calling thread.
  static std::unique_ptr<OffscreenContext> create(int width, int height);
  // Starts SDL video on the offscreen driver (create() does when it is not started); false, with a log line, when
  // it cannot. SDL counts its subsystems without locking, so a thread that makes a context while another runs
  // calls this on the other thread first.
  static bool startVideo();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  void makeCurrent();
  // Leaves the calling thread without a current context, so another thread can make it current.
  void release();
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
