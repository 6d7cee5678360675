#include "engine/platform/offscreen/GLViewOffscreen.h"

#include <pthread.h>

#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "engine/base/Log.h"
#include "engine/platform/headless/ScreenshotCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {

// Until wait() returns, only the opening thread touches the context and the renderer.
struct GLViewOffscreen::Opening {
  int width = 0;
  int height = 0;
  // Read on the starting thread: the opening thread touches no engine singleton.
  std::string programCacheFolder;
  std::thread thread;
  std::unique_ptr<OffscreenContext> context;
  std::unique_ptr<GLRenderer> renderer;

  Opening(int frameWidth, int frameHeight)
      : width(frameWidth), height(frameHeight), programCacheFolder(FileUtils::getInstance()->getCachePath()) {}

  // nullptr, with a log line, for a size of zero or when the thread cannot start.
  static std::unique_ptr<Opening> start(int width, int height) {
    if (width <= 0 || height <= 0) {
      log::error("Offscreen: size %d × %d rejected", width, height);
      return nullptr;
    }
    auto opening = std::make_unique<Opening>(width, height);
    try {
      opening->thread = std::thread(&Opening::run, opening.get());
    } catch (const std::system_error& e) {
      log::error("Offscreen: cannot start the thread that opens the surface (%s)", e.what());
      return nullptr;
    }
    return opening;
  }

  void run() {
    pthread_setname_np(pthread_self(), "tressmoor gl");
    open();
    if (context) context->release();
  }

  // Makes the context and its renderer on the calling thread, which keeps the context current.
  void open() {
    context = OffscreenContext::create(width, height);
    if (!context) return;
    auto made = std::make_unique<GLRenderer>(programCacheFolder);
    if (made->isValid()) renderer = std::move(made);
    made.reset();  // a renderer that failed goes while its context is still current
  }

  void wait() {
    if (thread.joinable()) thread.join();
  }

  ~Opening() {
    wait();
    // A renderer never handed over still holds GL objects of its context: it goes while the context is current.
    if (renderer && context) {
      context->makeCurrent();
      renderer.reset();
    }
  }
};

GLViewOffscreen::GLViewOffscreen() = default;

GLViewOffscreen* GLViewOffscreen::create(const std::string& name, int frameWidth, int frameHeight) {
  Opening opening(frameWidth, frameHeight);
  opening.open();
  if (!opening.context) return nullptr;
  if (!opening.renderer) {
    log::error("Offscreen: the OpenGL ES 2 renderer could not start");
    return nullptr;
  }
  auto* view = new (std::nothrow) GLViewOffscreen();
  if (!view) return nullptr;
  view->_context = std::move(opening.context);
  view->_open = true;
  view->_viewName = name;
  Director::getInstance()->setRenderer(std::move(opening.renderer));
  view->setFrameSize(float(frameWidth), float(frameHeight));
  view->autorelease();
  return view;
}

GLViewOffscreen::~GLViewOffscreen() = default;

GLViewOffscreen* GLViewOffscreen::createOpening(const std::string& name, int frameWidth, int frameHeight) {
  return adopt(name, Opening::start(frameWidth, frameHeight));
}

GLViewOffscreen* GLViewOffscreen::adopt(const std::string& name, std::unique_ptr<Opening> opening) {
  if (!opening) return nullptr;
  auto* view = new (std::nothrow) GLViewOffscreen();
  if (!view) return nullptr;
  view->_open = true;
  view->_viewName = name;
  view->setFrameSize(float(opening->width), float(opening->height));
  view->_opening = std::move(opening);
  view->autorelease();
  return view;
}

void GLViewOffscreen::finishOpening() {
  if (!_opening) return;
  _opening->wait();
  _context = std::move(_opening->context);
  std::unique_ptr<GLRenderer> renderer = std::move(_opening->renderer);
  _opening.reset();
  if (!_context) {
    log::error("Offscreen: no surface could be opened; nothing is drawn");
    return;
  }
  _context->makeCurrent();
  if (!renderer) {
    log::error("Offscreen: the OpenGL ES 2 renderer could not start; nothing is drawn");
    return;
  }
  Director::getInstance()->setRenderer(std::move(renderer));
}

void GLViewOffscreen::swapBuffers() {
  if (!_context) return;
  _context->swapBuffers();
  ++_framesSwapped;
}

void GLViewOffscreen::install(int frameWidth, int frameHeight, bool openInBackground) {
  if (openInBackground) {
    // The surface opens from now on, while the launch runs up to its GLView::create(), which takes it over;
    // a later view opens a surface of its own. One never taken is waited for and closed with the factory.
    struct Started {
      std::unique_ptr<Opening> opening;
      bool taken = false;
    };
    auto started = std::make_shared<Started>();
    started->opening = Opening::start(frameWidth, frameHeight);
    GLView::setFactory([frameWidth, frameHeight, started](const std::string& name) -> GLView* {
      if (started->taken) return GLViewOffscreen::createOpening(name, frameWidth, frameHeight);
      started->taken = true;
      return adopt(name, std::move(started->opening));
    });
  } else {
    GLView::setFactory([frameWidth, frameHeight](const std::string& name) -> GLView* {
      return GLViewOffscreen::create(name, frameWidth, frameHeight);
    });
  }
  registerScreenshotCommand();
}

}  // namespace engine
