#include "engine/platform/sdl/DesktopLoop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Sanitizer.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/sdl/GLDriverPreload.h"
#include "engine/platform/sdl/GLViewSdl.h"
#include "engine/platform/sdl/SdlLibrary.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

// A long stall (a dragged window, a debugger) must not become one giant step of the game clock.
constexpr double MAX_FRAME_SECONDS = 0.25;

bool haveDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

// SDL's video initialisation forks where no session bus is known (it tries to start one). AddressSanitizer's
// allocator is not safe across a fork made while another thread allocates (the child can block for ever), so
// under it the driver loads with the window instead, as it would without the preload.
constexpr bool PRELOAD_BESIDE_VIDEO_INIT = !UNDER_ADDRESS_SANITIZER;

float deviceAspect() {
  float w = 0, h = 0;
  frameSizeForDevice(launchOptions().device, &w, &h);
  return h > 0 ? w / h : 9.0f / 16.0f;
}

}  // namespace

int runDesktop(Application& app, const std::function<void()>& afterFirstFrame,
               const std::function<bool()>& showRequested, const std::string& iconFile) {
  if (!haveDisplay()) {
    std::fprintf(stderr,
                 "tressmoor: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "run with --headless to play without a window\n");
    return 1;
  }
  // SDL is loaded before the driver's preload starts: two threads loading libraries take turns.
  if (!loadSdl()) {
    std::fprintf(stderr,
                 "tressmoor: SDL2 cannot be loaded (libsdl2-2.0-0 is needed for a window); run with "
                 "--headless to play without one\n");
    return 1;
  }
  // The driver loads while SDL opens the display; the window's display waits for it rather than loading it too.
  auto preload = PRELOAD_BESIDE_VIDEO_INIT ? std::make_shared<GLDriverPreload>() : nullptr;
  // GL ES through EGL on X11 as well, the same path as offscreen rendering.
  sdl().SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  sdl().SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tressmoor: cannot open the display (%s); run with --headless to play without a window\n",
                 sdl().GetError());
    return 1;
  }

  int windowWidth = 0, windowHeight = 0;
  GLViewSdl::fitWindowToDisplay(deviceAspect(), &windowWidth, &windowHeight);
  GLView::setFactory([windowWidth, windowHeight, preload, iconFile](const std::string& name) -> GLView* {
    if (preload) preload->wait();
    GLViewSdl* view = GLViewSdl::create(name, windowWidth, windowHeight);
    if (view && !iconFile.empty()) view->setIcon(iconFile);
    // The window's display holds the driver now.
    if (preload) preload->release();
    return view;
  });

  app.initGLContextAttrs();
  const bool launched = app.applicationDidFinishLaunching();
  // Already let go when the application made its window; otherwise not needed any more.
  if (preload) preload->release();
  if (!launched) {
    log::error("Desktop: the application did not finish launching");
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  Director* director = Director::getInstance();
  RefPtr<GLView> view(director->getOpenGLView());
  if (!view) {
    log::error("Desktop: the application made no window; nothing to run");
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }
  // The window's GL context was made while the application launched; the first frame's text is rasterised
  // meanwhile.
  director->prepareFirstFrame();
  if (auto* opening = dynamic_cast<GLViewSdl*>(view.get()); opening && !opening->finishOpening()) {
    log::error("Desktop: the window has no OpenGL ES 2 context; nothing to run");
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
    return 1;
  }

  const double frequency = double(sdl().GetPerformanceFrequency());
  uint64_t last = sdl().GetPerformanceCounter();
  bool firstFrameShown = false;
  auto* window = dynamic_cast<GLViewSdl*>(view.get());
  while (!director->isEnded() && view->isOpen()) {
    if (showRequested && showRequested() && window) {
      window->bringToFront();
      log::info("Desktop: another launch of the game asked for this window; brought it to the front");
    }
    view->pollEvents();
    if (director->isEnded() || !view->isOpen()) break;
    if (!director->isAnimating() && !director->getStoppedLoopScreen()) {
      // Stopped (in the background): keep handling window events, draw nothing, do not spin. A screen shown over
      // the stopped loop (a full-screen ad) is stepped and drawn by mainLoop at the usual rate instead.
      sdl().WaitEventTimeout(nullptr, 100);
      last = sdl().GetPerformanceCounter();
      continue;
    }
    const uint64_t now = sdl().GetPerformanceCounter();
    const double dt = std::clamp(double(now - last) / frequency, 0.0, MAX_FRAME_SECONDS);
    last = now;
    // mainLoop draws and swaps the view's buffers (the game's frame, or only the screen over a stopped loop).
    director->mainLoop(float(dt));
    if (!firstFrameShown) {
      firstFrameShown = true;
      log::info("Desktop: first frame shown");
      if (afterFirstFrame) afterFirstFrame();
    }

    // Sleep out the rest of the animation interval.
    const double interval = director->getAnimationInterval() > 0 ? director->getAnimationInterval() : 1.0 / 60;
    const double spent = double(sdl().GetPerformanceCounter() - now) / frequency;
    if (spent < interval) sdl().Delay(Uint32((interval - spent) * 1000.0));
  }
  // The Director still holds the window; the launcher's shutdown releases both, with SDL still running.
  return 0;
}

}  // namespace engine
