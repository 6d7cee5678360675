/*
 * Plays a scenario script against the application inside a browser page and turns the outcome into
 * an exit status. run() first settles the script text, from a file or from the autoplay option,
 * then installs a view factory, drawing or headless, before the application launches.
 * HeadlessDriver then plays the text, and each way out of run() goes through finish().
 */
#include "engine/platform/web/WebScenarioPlatform.h"

#include <emscripten/emscripten.h>

#include <fstream>
#include <iostream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/headless/ScenarioScript.h"
#include "engine/platform/headless/ScreenshotCommand.h"
#include "engine/platform/web/GLViewWeb.h"
#include "engine/platform/web/WebFiles.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Where there is no window object, as in a worker, the status is dropped here; run() still returns
// it.
EM_JS(void, tressmoor_web_set_exit, (int status), {
  if (typeof window != 'undefined') window['tressmoorExit'] = status;
});

// slice() copies the bytes, so the page may keep them after the caller's vector is freed.
EM_JS(void, tressmoor_web_screenshot_written, (const char* path, const void* data, int size), {
  if (Module['onScreenshot']) Module['onScreenshot'](UTF8ToString(path), HEAPU8.slice(data, data + size));
});

int finish(int status) {
  // Everything printed reaches the page before it hears the end.
  std::cout.flush();
  std::cerr.flush();
  tressmoor_web_set_exit(status);
  return status;
}

}  // namespace

int WebScenarioPlatform::run(Application& app) {
  web::useDesktopFileMask();
  std::string text;
  std::string name = _options.scriptPath.empty() ? "<no script>" : _options.scriptPath;
  if (_options.scriptPath.empty() && launchOptions().autoplay > 0) {
    // --autoplay without a script: the game plays by itself, as in a native headless run.
    text = "autoplay\n";
    name = "--autoplay";
  } else {
    std::ifstream file(_options.scriptPath, std::ios::binary);
    // This text stands when no path was given or the file did not open; read() is reached only
    // past those tests.
    std::string error = "the script cannot be read (the page places it in the file system first)";
    if (_options.scriptPath.empty() || !file || !ScenarioScript::read(file, &text, &error)) {
      std::cerr << "tressmoor: " << name << ": " << error << std::endl;
      return finish(HeadlessDriver::EXIT_MALFORMED);
    }
  }
  if (_options.render) {
    // Captured by value below, since the factory is kept after this block's locals are gone.
    GLViewWeb::Options view;
    view.canvas = _options.canvas;
    view.fixedWidth = _options.frameWidth;
    view.fixedHeight = _options.frameHeight;
    view.interactive = false;
    GLView::setFactory([view](const std::string& viewName) -> GLView* { return GLViewWeb::create(viewName, view); });
  } else {
    const float width = float(_options.frameWidth), height = float(_options.frameHeight);
    GLView::setFactory([width, height](const std::string& viewName) -> GLView* {
      return GLViewHeadless::create(viewName, width, height);
    });
  }
  // The page gets the picture's bytes as written (the path is absolute, so it is read where it was written).
  registerScreenshotCommand([](const std::string& path) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    tressmoor_web_screenshot_written(path.c_str(), bytes.data(), int(bytes.size()));
  });
  double lastYield = emscripten_get_now();
  HeadlessDriver::setFrameObserver([&lastYield] {
    if (emscripten_get_now() - lastYield < YIELD_MS) return;
    emscripten_sleep(0);
    // Read again after the sleep, so the browser's own time does not count as work. With YIELD_MS
    // at 15 and frames of 4 ms, three frames pass and the fourth, at 16 ms, yields.
    lastYield = emscripten_get_now();
  });

  Application::setLaunchesURLs(false);
  Director::getInstance()->setAnimationInterval(HeadlessDriver::FRAME_SECONDS);
  app.initGLContextAttrs();
  if (!app.applicationDidFinishLaunching()) {
    std::cerr << "tressmoor: the application did not finish launching" << std::endl;
    return finish(HeadlessDriver::EXIT_FAILED);
  }
  Director::getInstance()->prepareFirstFrame();
  HeadlessDriver driver(&app, std::cout, std::cerr);
  const int status = driver.run(text, name);
  HeadlessDriver::setFrameObserver({});
  Director::getInstance()->end();
  return finish(status);
}

}  // namespace engine
