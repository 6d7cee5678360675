#include "engine/platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/web/WebAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Application.h"
#include "engine/platform/java/host/AnalyticsHost.h"
#include "engine/platform/web/WebFiles.h"
#include "engine/scene/Director.h"
#include "engine/storage/KeyValueStore.h"

extern "C" {
void tressmoor_web_listen_page_lifecycle();
int tressmoor_web_toggle_fullscreen();
}

namespace engine {

namespace {

// The loop's state; one application runs per page.
struct Loop {
  Application* app = nullptr;
  RefPtr<GLView> view;
  bool clockRunning = false;
  double lastMs = 0;
  bool background = false;
  bool firstFrameShown = false;
};
Loop s_loop;

// What the game keeps is saved now: the store's changes, then the folder's copy.
void saveNow() {
  KeyValueStore::getInstance()->flush();
  web::saveWritableFolder();
}

void enterBackground() {
  if (s_loop.background || !s_loop.app) return;
  s_loop.background = true;
  s_loop.app->notifyDidEnterBackground();
  // A hidden tab may be closed without another word.
  saveNow();
}

void enterForeground() {
  if (!s_loop.background || !s_loop.app) return;
  s_loop.background = false;
  // The time away is no frame time.
  s_loop.clockRunning = false;
  s_loop.app->notifyWillEnterForeground();
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) enterBackground();
  else enterForeground();
  return EM_FALSE;
}

EM_BOOL frame(double nowMs, void*) {
  Director* director = Director::getInstance();
  if (director->isEnded() || !s_loop.view || !s_loop.view->isOpen()) {
    log::info("Web: the game ended");
    saveNow();
    // The page may say so, or offer to start again.
    EM_ASM({
      if (Module['onGameEnded']) Module['onGameEnded']();
    });
    return EM_FALSE;
  }
  s_loop.view->pollEvents();
  if (!director->isAnimating() && !director->getStoppedLoopScreen()) {
    // Stopped (in the background): nothing is drawn, and the time stopped is no frame time.
    s_loop.clockRunning = false;
    return EM_TRUE;
  }
  const double dt = WebPlatform::frameSeconds(s_loop.lastMs, nowMs, s_loop.clockRunning);
  s_loop.lastMs = nowMs;
  s_loop.clockRunning = true;
  director->mainLoop(float(dt));
  if (!s_loop.firstFrameShown) {
    s_loop.firstFrameShown = true;
    log::info("Web: first frame shown");
    EM_ASM({
      if (Module['onFirstFrame']) Module['onFirstFrame']();
    });
  }
  return EM_TRUE;
}

// The page hears that the game cannot run (it may show a message where the canvas is).
void reportFailure(const char* message) {
  log::error("Web: %s", message);
  EM_ASM(
      {
        if (Module['onGameFailed']) Module['onGameFailed'](UTF8ToString($0));
      },
      message);
}

void launch(Application& app, const WebPlatform::Options& options) {
  web::persistStoreInWritableFolder();
  // The analytics log lives in memory and in IndexedDB's quota: the newest events are kept, within a bound.
  java::host::AnalyticsHost::setFileLimit(WebPlatform::ANALYTICS_FILE_LIMIT);
  AudioEngine::setBackend(WebAudioBackend::create());
  GLViewWeb::Options viewOptions = options.view;
  GLView::setFactory(
      [viewOptions](const std::string& name) -> GLView* { return GLViewWeb::create(name, viewOptions); });
  Director::getInstance()->setAnimationInterval(1.0 / 60);
  app.initGLContextAttrs();
  if (!app.applicationDidFinishLaunching()) {
    reportFailure("the application did not finish launching");
    return;
  }
  s_loop.view = Director::getInstance()->getOpenGLView();
  if (!s_loop.view) {
    reportFailure("the application made no view (no WebGL context); nothing to run");
    return;
  }
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
  tressmoor_web_listen_page_lifecycle();
  // The first frame is drawn now rather than at the next animation frame: the browser shows it at its next
  // composite, up to a frame sooner. The loop then runs on the browser's frames.
  if (frame(emscripten_performance_now(), nullptr)) emscripten_request_animation_frame_loop(frame, nullptr);
}

}  // namespace

double WebPlatform::frameSeconds(double lastMs, double nowMs, bool running) {
  if (!running) return 0;
  return std::clamp((nowMs - lastMs) / 1000.0, 0.0, MAX_FRAME_SECONDS);
}

int WebPlatform::run(Application& app) {
  s_loop.app = &app;
  web::useDesktopFileMask();
  const Options options = _options;
  web::loadWritableFolder(options.persistentFolder, [&app, options](bool) { launch(app, options); });
  // The browser calls everything from here on; the caller's stack frame is given up, not returned to.
  emscripten_unwind_to_js_event_loop();
}

}  // namespace engine

extern "C" {

// The page's full-screen button (browsers only allow it while handling a click or key).
EMSCRIPTEN_KEEPALIVE int tressmoor_toggle_fullscreen() { return tressmoor_web_toggle_fullscreen(); }

// The page is being left (closed, reloaded, navigated away): the last chance to save.
EMSCRIPTEN_KEEPALIVE void tressmoor_web_page_hidden() {
  if (engine::s_loop.background) {
    engine::saveNow();
  } else {
    engine::enterBackground();
  }
}

// A page restored from the browser's back-forward cache: a visible page is in the foreground.
EMSCRIPTEN_KEEPALIVE void tressmoor_web_page_shown() {
  EmscriptenVisibilityChangeEvent status;
  if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && !status.hidden) {
    engine::enterForeground();
  }
}

}  // extern "C"
