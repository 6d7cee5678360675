#include "engine/platform/sdl/GLViewSdl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

#include "engine/base/Log.h"
#include "engine/event/EventKeyboard.h"
#include "engine/platform/Application.h"
#include "engine/platform/sdl/SdlLibrary.h"
#include "engine/render/Image.h"
#include "engine/render/gl/WindowRenderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {
SDL_Window* sdlWindow(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

GLViewSdl* GLViewSdl::create(const std::string& name, int windowWidth, int windowHeight) {
  if (!loadSdl()) return nullptr;
  auto* view = new (std::nothrow) GLViewSdl();
  if (view && view->initWindow(name, windowWidth, windowHeight)) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

void GLViewSdl::fitWindowToDisplay(float aspect, int* width, int* height) {
  SDL_Rect usable{0, 0, 1280, 800};
  if (!loadSdl() || (sdl().GetDisplayUsableBounds(0, &usable) != 0 && sdl().GetDisplayBounds(0, &usable) != 0)) {
    usable = SDL_Rect{0, 0, 1280, 800};
  }
  fitPortrait(aspect, usable.w, usable.h, width, height);
}

void GLViewSdl::fitPortrait(float aspect, int usableWidth, int usableHeight, int* width, int* height) {
  if (!(aspect > 0)) aspect = 9.0f / 16.0f;
  float h = float(usableHeight) * 0.9f;
  float w = h * aspect;
  if (w > float(usableWidth) * 0.9f) {
    w = float(usableWidth) * 0.9f;
    h = w / aspect;
  }
  *width = std::max(1, int(w + 0.5f));
  *height = std::max(1, int(h + 0.5f));
}

bool GLViewSdl::initWindow(const std::string& name, int windowWidth, int windowHeight) {
  const GLContextAttrs attrs = Application::getGLContextAttrs();
  sdl().GL_ResetAttributes();
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  sdl().GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  sdl().GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
  sdl().GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
  sdl().GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
  sdl().GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
  sdl().GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
  // Clipping needs a stencil whatever the application asked for.
  sdl().GL_SetAttribute(SDL_GL_STENCIL_SIZE, std::max(8, attrs.stencilBits));
  sdl().GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  SDL_Window* window = sdl().CreateWindow(name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                                          windowHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    log::error("Window: cannot open a %d × %d window: %s", windowWidth, windowHeight, sdl().GetError());
    return false;
  }
  _window = window;
  _open = true;
  _viewName = name;
  sdl().SetWindowMinimumSize(window, 90, 160);
  updateFrameSize();
  _programCacheFolder = FileUtils::getInstance()->getCachePath();
  // The context and its renderer (the shader compile) are made while the application goes on launching; the
  // thread touches nothing but them (and no engine singleton) until finishOpening() waits for it. An SDL thread,
  // so SDL frees what it keeps per thread (its error text, the current context) when it ends.
  _opening = sdl().CreateThread(
      [](void* self) {
        static_cast<GLViewSdl*>(self)->openContext();
        return 0;
      },
      "tressmoor gl", this);
  if (!_opening) {
    log::error("Window: cannot start the thread that makes the GL context (%s)", sdl().GetError());
    _window = nullptr;
    _open = false;
    sdl().DestroyWindow(window);
    return false;
  }
  return true;
}

void GLViewSdl::openContext() {
  SDL_Window* window = sdlWindow(_window);
  SDL_GLContext context = sdl().GL_CreateContext(window);
  if (!context) {
    log::error("Window: cannot make an OpenGL ES 2 context: %s", sdl().GetError());
    return;
  }
  // Frames are paced by the loop; vsync would add its own wait on top.
  sdl().GL_SetSwapInterval(0);
  _context = context;
  _renderer = std::make_unique<WindowRenderer>(_contentOrigin, _programCacheFolder);
  sdl().GL_MakeCurrent(window, nullptr);
}

bool GLViewSdl::finishOpening() {
  if (_opening) {
    sdl().WaitThread(static_cast<SDL_Thread*>(_opening), nullptr);
    _opening = nullptr;
  }
  if (!_context) return false;
  if (!_renderer) return true;  // handed over already
  sdl().GL_MakeCurrent(sdlWindow(_window), static_cast<SDL_GLContext>(_context));
  _age.attach();
  if (!_renderer->isValid()) log::error("Window: the OpenGL ES 2 renderer could not start; nothing will be drawn");
  Director::getInstance()->setRenderer(std::move(_renderer));
  return true;
}

GLViewSdl::~GLViewSdl() {
  if (_opening) sdl().WaitThread(static_cast<SDL_Thread*>(_opening), nullptr);
  // A renderer never handed over still holds GL objects of this context: it goes while the context is current.
  if (_renderer && _context) {
    sdl().GL_MakeCurrent(sdlWindow(_window), static_cast<SDL_GLContext>(_context));
    _renderer.reset();
  }
  // GL objects still alive after this point skip their GL calls (no current context).
  _pacer.reset();
  if (_context) sdl().GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_window) sdl().DestroyWindow(sdlWindow(_window));
}

void GLViewSdl::updateFrameSize() {
  int w = 0, h = 0;
  sdl().GL_GetDrawableSize(sdlWindow(_window), &w, &h);
  *_contentOrigin = layOutInDrawable(Size{static_cast<float>(w), static_cast<float>(h)});
  // A new drawable size brings new buffers, of unknown content.
  if (w > 0 && h > 0) _age.forget();
}

void GLViewSdl::swapBuffers() {
  if (!_window) return;
  if (!_age.swapWithDamage()) sdl().GL_SwapWindow(sdlWindow(_window));
  _age.swapped();
  _pacer.frameSubmitted();
}

void GLViewSdl::setFrameDamage(const std::vector<Rect>& boxes) {
  // Frame pixels to the drawable's: the frame sits at the content origin.
  _damage.clear();
  for (const Rect& r : boxes) _damage.push_back(Rect(r.origin + *_contentOrigin, r.size));
  _age.setDamage(_damage);
}

void GLViewSdl::setViewName(const std::string& name) {
  _viewName = name;
  if (_window) sdl().SetWindowTitle(sdlWindow(_window), name.c_str());
}

void GLViewSdl::end() { _open = false; }

bool GLViewSdl::setIcon(const std::string& pngFile) {
  if (!_window) return false;
  Image image;
  if (!image.initWithFile(pngFile)) return false;
  image.unpremultiplyAlpha();
  SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormatFrom(image.getData(), image.getWidth(), image.getHeight(), 32,
                                                              image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::warn("Window: no icon from \"%s\" (%s)", pngFile.c_str(), sdl().GetError());
    return false;
  }
  // SDL copies the pixels into the window system's own icon.
  sdl().SetWindowIcon(sdlWindow(_window), surface);
  sdl().FreeSurface(surface);
  return true;
}

void GLViewSdl::toggleFullscreen() {
  if (!_window) return;
  SDL_Window* window = sdlWindow(_window);
  const bool full = (sdl().GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) sdl().GetWindowSize(window, &_windowedWidth, &_windowedHeight);
  if (sdl().SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log::warn("Window: cannot switch full screen: %s", sdl().GetError());
    return;
  }
  // Back to the size it had before, which some window managers do not restore by themselves.
  if (full && _windowedWidth > 0 && _windowedHeight > 0) sdl().SetWindowSize(window, _windowedWidth, _windowedHeight);
  // The size the window has now; the window manager's own SIZE_CHANGED, when it comes later, lays it out again.
  updateFrameSize();
}

Vec2 GLViewSdl::windowToDesign(float windowX, float windowY) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  if (_window) {
    sdl().GetWindowSize(sdlWindow(_window), &ww, &wh);
    sdl().GL_GetDrawableSize(sdlWindow(_window), &dw, &dh);
  }
  // The viewport is that of the content rectangle; in the window it starts at the content's origin.
  Rect viewport = getViewportRect();
  viewport.origin = Vec2(viewport.origin.x + _contentOrigin->x, viewport.origin.y + _contentOrigin->y);
  return windowPointToDesign(Vec2(windowX, windowY), Size(float(ww), float(wh)), Size(float(dw), float(dh)), viewport,
                             getScaleX(), getScaleY(), getVisibleOrigin());
}

void GLViewSdl::enterBackground() {
  if (_background) return;
  _background = true;
  if (Application* app = Application::getInstance()) app->notifyDidEnterBackground();
}

void GLViewSdl::enterForeground() {
  // Away from the screen the window's buffers may have been let go.
  _age.forget();
  if (!_background) return;
  _background = false;
  if (Application* app = Application::getInstance()) app->notifyWillEnterForeground();
}

void GLViewSdl::bringToFront() {
  if (!_window) return;
  SDL_Window* window = sdlWindow(_window);
  if (sdl().GetWindowFlags(window) & SDL_WINDOW_MINIMIZED) sdl().RestoreWindow(window);
  sdl().RaiseWindow(window);
}

void GLViewSdl::pollEvents() {
  Director* director = Director::getInstance();
  // The application sets its design resolution after the window opened: the content rectangle follows it.
  if (designChangedSinceLayout()) updateFrameSize();
  SDL_Event event;
  while (sdl().PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        _open = false;
        director->end();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            _open = false;
            director->end();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(); break;
          default: break;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool pressed = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK || key == SDLK_BACKSPACE) {
          if (!event.key.repeat) director->queueKey(EventKeyboard::KeyCode::KEY_BACK, pressed);
        } else if (key == SDLK_F11) {
          if (pressed && !event.key.repeat) toggleFullscreen();
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
        // Touches already arrive as fingers; SDL's mouse copies of them are dropped.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
        _mouseDown = true;
        director->queueTouch(Director::TouchPhase::Began, 0,
                             windowToDesign(float(event.button.x), float(event.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
        director->queueTouch(Director::TouchPhase::Moved, 0,
                             windowToDesign(float(event.motion.x), float(event.motion.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
        _mouseDown = false;
        director->queueTouch(Director::TouchPhase::Ended, 0,
                             windowToDesign(float(event.button.x), float(event.button.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int ww = 1, wh = 1;
        sdl().GetWindowSize(sdlWindow(_window), &ww, &wh);
        const Vec2 point = windowToDesign(event.tfinger.x * float(ww), event.tfinger.y * float(wh));
        const int64_t key = int64_t(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
          director->queueTouch(Director::TouchPhase::Began, _fingers.idFor(key, true, _mouseDown), point);
        } else {
          const int id = _fingers.idFor(key, false, _mouseDown);
          if (id < 0) break;
          if (event.type == SDL_FINGERMOTION) {
            director->queueTouch(Director::TouchPhase::Moved, id, point);
          } else {
            director->queueTouch(Director::TouchPhase::Ended, id, point);
            _fingers.release(key);
          }
        }
        break;
      }
      default: break;
    }
  }
}

}  // namespace engine
