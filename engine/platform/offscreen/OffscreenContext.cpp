#include "engine/platform/offscreen/OffscreenContext.h"

#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace engine {

bool OffscreenContext::startVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // The offscreen driver must be chosen before video starts; it renders through EGL without any display.
  SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error("Offscreen: SDL offscreen video driver unavailable: %s", SDL_GetError());
    return false;
  }
  return true;
}

std::unique_ptr<OffscreenContext> OffscreenContext::create(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::error("Offscreen: size %d × %d rejected", width, height);
    return nullptr;
  }
  if (!startVideo()) return nullptr;
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("Tressmoor offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!window) {
    log::error("Offscreen: cannot make a %d × %d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    log::error("Offscreen: cannot make an OpenGL ES 2 context: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<OffscreenContext> result(new OffscreenContext());
  result->_window = window;
  result->_context = context;
  result->_width = width;
  result->_height = height;
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(0);
  return result;
}

OffscreenContext::~OffscreenContext() {
  _pacer.reset();
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
}

void OffscreenContext::makeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), static_cast<SDL_GLContext>(_context));
}

void OffscreenContext::release() { SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), nullptr); }

void OffscreenContext::swapBuffers() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(_window));
  _pacer.frameSubmitted();
}

}  // namespace engine
