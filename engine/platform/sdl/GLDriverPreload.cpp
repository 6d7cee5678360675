/*
 * Initialises EGL once on a background thread and holds the resulting display until release()
 * terminates it. _display has no lock: joining the thread is what makes it readable elsewhere, so
 * release() joins first.
 */
#include "engine/platform/sdl/GLDriverPreload.h"

#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/offscreen/EglExtensions.h"

namespace engine {

GLDriverPreload::GLDriverPreload() {
  // If the thread can't start, _thread stays unjoinable and wait() returns at once.
  try {
    _thread = std::thread([this] { load(); });
  } catch (const std::system_error& e) {
    log::warn("Window: cannot start the thread that loads the GL driver (%s); the window loads it", e.what());
  }
}

GLDriverPreload::~GLDriverPreload() { release(); }

void GLDriverPreload::load() {
  EGLDisplay display = surfacelessDisplay();
  EGLint major = 0, minor = 0;
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) _display = display;
  // What EGL keeps for this thread goes with it.
  eglReleaseThread();
}

void GLDriverPreload::wait() {
  if (_thread.joinable()) _thread.join();
}

void GLDriverPreload::release() {
  wait();
  if (!_display) return;
  eglTerminate(static_cast<EGLDisplay>(_display));
  _display = nullptr;
}

}  // namespace engine
