#pragma once
// The browser's run loop. run() loads the writable folder from IndexedDB (WebFiles.h), then launches the
// application on a canvas (GLViewWeb) with the Web Audio backend and runs Director::mainLoop once per animation
// frame (requestAnimationFrame), with the browser's frame time stamps: a frame's time is the time since the last
// one, capped at MAX_FRAME_SECONDS as on the desktop; the time a hidden tab spends away is no frame time.
//
// Life cycle: the page hidden (visibilitychange) sends the application to the background and the page shown
// brings it back, as minimising and restoring the desktop window do; pagehide sends it to the background too and
// saves the store (a closing tab gets no later chance). While the Director's animation is stopped nothing is drawn,
// unless a stopped-loop screen (a full-screen ad's stand-in) shows.
//
// run() never returns into its caller: it hands the thread back to the browser, which calls the loop from then
// on. The application object must therefore outlive the caller's stack frame (static or on the heap).
//
// The page calls tressmoor_toggle_fullscreen() from its full-screen button (engine/platform/web/README.md); the
// heap queries are WebHeap.cpp's.

#include <cstddef>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/web/GLViewWeb.h"

namespace engine {

class WebPlatform : public Platform {
public:
  static constexpr double MAX_FRAME_SECONDS = 0.25;
  // The analytics log's bound (the desktop host's JSONL, kept in the writable folder).
  static constexpr size_t ANALYTICS_FILE_LIMIT = 256u << 10;

  struct Options {
    GLViewWeb::Options view;
    // The writable folder, persisted in IndexedDB.
    std::string persistentFolder = "/data/";
  };

  explicit WebPlatform(Options options) : _options(std::move(options)) {}
  int run(Application& app) override;

  // The frame time of a frame at `nowMs` after one at `lastMs` (milliseconds of the browser's clock): the time
  // between them, clamped to [0, MAX_FRAME_SECONDS]; 0 when the clock was stopped (`running` false).
  static double frameSeconds(double lastMs, double nowMs, bool running);

private:
  Options _options;
};

}  // namespace engine
