#pragma once
// The scenario page's run loop: the headless driver (fixed 1/60 s frames, the script language and JSON dump of
// `tressmoor --headless`, docs/scenario-script.md). Without `render` it draws nothing (the null renderer, as a
// native headless run); with it, it draws with WebGL on the page's canvas, whose drawing buffer is then the
// device's frame size, as the offscreen surface of `--headless --render` is. Either way the same script gives the
// same dump in the browser as natively (fields that depend on the renderer aside). Input comes from the script
// alone; sound is the null backend's, as in every headless run.
//
// Output: every line of the dump and of the driver's messages is one line of standard output or standard error
// (Module.print and Module.printErr; one console.log per line by default for the first). At the end the exit
// status (HeadlessDriver's EXIT_*) is set as window.tressmoorExit. `screenshot FILE` writes its PNG into the
// page's file system and hands the page its bytes: Module.onScreenshot(path, bytes) when the page defines it.
//
// The driver hands the thread back to the browser every YIELD_MS of work (the program is built with Asyncify), so
// a long script keeps the page alive and shows its frames; frame times stay fixed whatever the real time.

#include <string>

#include "engine/platform/Platform.h"

namespace engine {

class WebScenarioPlatform : public Platform {
public:
  static constexpr double YIELD_MS = 15;

  struct Options {
    std::string canvas = "#canvas";
    std::string scriptPath;  // a file in the page's file system
    bool render = false;     // draw with WebGL (screenshots need it)
    int frameWidth = 1080;   // the drawing buffer: the device's frame size
    int frameHeight = 1920;
  };

  explicit WebScenarioPlatform(Options options) : _options(std::move(options)) {}
  // Returns the exit status once the script has run (the page has seen it as window.tressmoorExit).
  int run(Application& app) override;

private:
  Options _options;
};

}  // namespace engine
