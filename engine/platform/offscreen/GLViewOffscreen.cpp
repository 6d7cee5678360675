#include "engine/platform/offscreen/GLViewOffscreen.h"

#include <SDL2/SDL.h>

#include <new>

#include "engine/base/Log.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/ScreenCapture.h"

namespace engine {

GLViewOffscreen* GLViewOffscreen::create(const std::string& name, int frameWidth, int frameHeight) {
  auto context = OffscreenContext::create(frameWidth, frameHeight);
  if (!context) return nullptr;
  auto renderer = std::make_unique<GLRenderer>();
  if (!renderer->isValid()) {
    log::error("Offscreen: the OpenGL ES 2 renderer could not start");
    return nullptr;
  }
  auto* view = new (std::nothrow) GLViewOffscreen();
  if (!view) return nullptr;
  view->_context = std::move(context);
  view->_open = true;
  view->_viewName = name;
  Director::getInstance()->setRenderer(std::move(renderer));
  view->setFrameSize(float(frameWidth), float(frameHeight));
  view->autorelease();
  return view;
}

GLViewOffscreen* GLViewOffscreen::createOpening(const std::string& name, int frameWidth, int frameHeight) {
  if (frameWidth <= 0 || frameHeight <= 0) {
    log::error("Offscreen: size %d × %d rejected", frameWidth, frameHeight);
    return nullptr;
  }
  if (!OffscreenContext::startVideo()) return nullptr;
  auto* view = new (std::nothrow) GLViewOffscreen();
  if (!view) return nullptr;
  view->_open = true;
  view->_viewName = name;
  view->setFrameSize(float(frameWidth), float(frameHeight));
  view->_openingWidth = frameWidth;
  view->_openingHeight = frameHeight;
  // An SDL thread, so SDL frees what it keeps per thread (its error text) when the thread ends. It touches only
  // the view's context and renderer until finishOpening() waits for it.
  view->_opening = SDL_CreateThread(
      [](void* data) {
        static_cast<GLViewOffscreen*>(data)->openSurface();
        return 0;
      },
      "tressmoor gl", view);
  if (!view->_opening) {
    log::error("Offscreen: cannot start the thread that opens the surface (%s)", SDL_GetError());
    delete view;
    return nullptr;
  }
  view->autorelease();
  return view;
}

void GLViewOffscreen::openSurface() {
  _context = OffscreenContext::create(_openingWidth, _openingHeight);
  if (!_context) return;
  auto renderer = std::make_unique<GLRenderer>();
  if (renderer->isValid()) _renderer = std::move(renderer);
  _context->release();
}

void GLViewOffscreen::finishOpening() {
  if (!_opening) return;
  SDL_WaitThread(static_cast<SDL_Thread*>(_opening), nullptr);
  _opening = nullptr;
  if (!_context) {
    log::error("Offscreen: no surface could be opened; nothing is drawn");
    return;
  }
  _context->makeCurrent();
  if (!_renderer) {
    log::error("Offscreen: the OpenGL ES 2 renderer could not start; nothing is drawn");
    return;
  }
  Director::getInstance()->setRenderer(std::move(_renderer));
}

GLViewOffscreen::~GLViewOffscreen() {
  if (_opening) SDL_WaitThread(static_cast<SDL_Thread*>(_opening), nullptr);
  // A renderer never handed over still holds GL objects of this context: it goes while the context is current.
  if (_renderer && _context) {
    _context->makeCurrent();
    _renderer.reset();
  }
}

void GLViewOffscreen::swapBuffers() {
  if (_context) _context->swapBuffers();
}

void GLViewOffscreen::install(int frameWidth, int frameHeight, bool openInBackground) {
  GLView::setFactory([frameWidth, frameHeight, openInBackground](const std::string& name) -> GLView* {
    return openInBackground ? GLViewOffscreen::createOpening(name, frameWidth, frameHeight)
                            : GLViewOffscreen::create(name, frameWidth, frameHeight);
  });
  registerScreenshotCommand();
}

bool writeScreenshot(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "screenshot needs a file name";
    return false;
  }
  // Over a stopped loop the window shows the stopped-loop screen (a full-screen ad) alone.
  Director* director = Director::getInstance();
  Director::StoppedLoopScreen* screen = director->isAnimating() ? nullptr : director->getStoppedLoopScreen();
  Node* content = screen ? screen->getContent() : nullptr;
  const Image image = content ? captureNode(content) : captureScreen();
  if (image.isEmpty()) {
    if (error) *error = "nothing to capture (no running scene or renderer)";
    return false;
  }
  if (!image.saveToFile(path)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

void registerScreenshotCommand() {
  HeadlessDriver::addCommand("screenshot", "screenshot FILE    write the current picture at design resolution as a PNG",
                             [](HeadlessDriver&, const std::vector<std::string>& args, std::string* error) {
                               if (args.size() != 1) {
                                 if (error) *error = "usage: screenshot FILE";
                                 return false;
                               }
                               return writeScreenshot(args[0], error);
                             });
}

}  // namespace engine
