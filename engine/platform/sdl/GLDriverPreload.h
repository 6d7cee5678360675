#pragma once
// Loads the GL driver on a thread of its own while the main thread opens the display. Loading the driver (its
// libraries and their one-time set-up) is most of what making the window's EGL display costs; done once here, the
// window's own display finds it loaded. The thread initialises an EGL display of Mesa's surfaceless platform, which
// uses no window system connection, so it cannot race SDL's use of the X11 or Wayland connection on the main
// thread. Where that platform is missing (another vendor's EGL) it does nothing and the window loads its driver as
// before.

#include <thread>

namespace engine {

class GLDriverPreload {
public:
  // Starts the thread.
  GLDriverPreload();
  // Waits for the thread and lets the display go.
  ~GLDriverPreload();
  GLDriverPreload(const GLDriverPreload&) = delete;
  GLDriverPreload& operator=(const GLDriverPreload&) = delete;

  // Waits until the driver is loaded (or the load failed). Call it before the window's display is made, so that the
  // driver is not loaded twice at once.
  void wait();
  // Waits, then lets the preload's display go. Call it once the window's display is initialised: the driver then
  // stays loaded for the window. Later calls do nothing.
  void release();
  // True when the driver was loaded through the surfaceless display (after wait()).
  bool loaded() const { return _display != nullptr; }

private:
  void load();

  std::thread _thread;
  void* _display = nullptr;  // EGLDisplay, initialised; written by the thread before wait() returns
};

}  // namespace engine
