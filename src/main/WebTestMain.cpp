// The scenario page's entry point: the headless driver on the page's canvas, with the developer tooling, on the
// options the page passes as the program's arguments (those of `tressmoor --headless`: --script FILE with the
// script in the page's file system, --render to draw with WebGL, --seed, --device, --lang, --no-ads, --show,
// --autoplay). The packaged assets are
// at /assets/; the writable folder /data/ starts empty at every load, as a scenario's fresh --data-dir does.
//
// Exit status (also window.tressmoorExit): 0 normally, 1 when an expectation fails, 2 for bad arguments or a
// malformed script.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "devtools/DeveloperTools.h"
#include "devtools/ShowOption.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/web/WebScenarioPlatform.h"
#include "engine/storage/FileUtils.h"

int main(int argc, char** argv) {
  // Every run of this program is headless: the options are read as if --headless came first.
  std::vector<const char*> args(argv, argv + argc);
  if (args.empty()) args.push_back("tressmoor");
  args.insert(args.begin() + 1, "--headless");
  engine::LaunchOptions options;
  std::string error;
  engine::setShowOptionNames(showOptionNames());
  if (!engine::parseLaunchOptions(int(args.size()), args.data(), &options, &error)) {
    std::fprintf(stderr, "tressmoor: %s\n", error.c_str());
    EM_ASM({
      if (typeof window != 'undefined') window['tressmoorExit'] = 2;
    });
    return 2;
  }
  engine::launchOptions() = options;
  if (options.seedSet) engine::seedRandom(options.seed);

  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setAssetsRoot(options.assetsDir.empty() ? "/assets/" : options.assetsDir);
  files->setWritablePath(options.dataDir.empty() ? "/data/" : options.dataDir);
  files->setCachePath("");

  engine::WebScenarioPlatform::Options platform;
  platform.scriptPath = options.scriptPath;
  platform.render = options.render;
  float width = 0, height = 0;
  engine::frameSizeForDevice(options.device, &width, &height);
  platform.frameWidth = int(width);
  platform.frameHeight = int(height);
  engine::Application::setPlatform(std::make_unique<engine::WebScenarioPlatform>(platform));
  installDeveloperTools();
  AppDelegate app;
  return app.run();
}
