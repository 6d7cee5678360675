#include "engine/platform/offscreen/GLViewOffscreen.h"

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

GLViewOffscreen::~GLViewOffscreen() = default;

void GLViewOffscreen::swapBuffers() {
  if (_context) _context->swapBuffers();
}

void GLViewOffscreen::install(int frameWidth, int frameHeight) {
  GLView::setFactory([frameWidth, frameHeight](const std::string& name) -> GLView* {
    return GLViewOffscreen::create(name, frameWidth, frameHeight);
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
  HeadlessDriver::addCommand(
      "screenshot", "screenshot FILE    write the current picture at design resolution as a PNG",
      [](HeadlessDriver&, const std::vector<std::string>& args, std::string* error) {
        if (args.size() != 1) {
          if (error) *error = "usage: screenshot FILE";
          return false;
        }
        return writeScreenshot(args[0], error);
      });
}

}  // namespace engine
