// The desktop launcher: reads the command line into engine::launchOptions(), prepares the file folders, the random
// generator, the audio backend and the platform (SDL window, or the scripted headless driver), then runs the
// game's application object.
//
// Exit status: 0 normally (and when the game already runs on the data folder: that launch ends at once), 1 when a
// scenario expectation fails, the window cannot open or --autoplay leaves a stage uncleared, 2 for a bad command line
// or a malformed script.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/Lifetime.h"
#include "devtools/AutoPlayer.h"
#include "devtools/DeveloperTools.h"
#include "devtools/ShowOption.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"
#include "engine/platform/InstanceLock.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/headless/GLViewHeadless.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/platform/offscreen/GLViewOffscreen.h"
#include "engine/platform/sdl/DesktopLoop.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Folders given relative to the working directory are made absolute: writes need absolute paths.
std::string absoluteFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::path path = std::filesystem::absolute(folder, ignored);
  return path.empty() ? folder : path.string();
}

// The window's icon: the hicolor theme's 128 px picture of the game, found from the executable as its assets are:
// icons/ next to it (a build folder links the tree's there), else the theme the package installs beside it.
std::string windowIconFile() {
  const std::string exe = engine::FileUtils::executableFolder();
  const std::string picture = "hicolor/128x128/apps/" TRESSMOOR_APP_ID ".png";
  const std::string besideExe = exe + "icons/" + picture;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(besideExe, ignored)) return besideExe;
  return exe + TRESSMOOR_INSTALLED_ICONS_FROM_BIN "/" + picture;
}

void choosePlatform(const engine::LaunchOptions& options, engine::InstanceLock* instance) {
  float width = 0, height = 0;
  engine::frameSizeForDevice(options.device, &width, &height);
  if (options.headless) {
    if (options.render) {
      // The GL surface starts opening here, on a thread of its own, while the game launches; the headless driver
      // waits for it before the first frame.
      engine::GLViewOffscreen::install(static_cast<int>(width), static_cast<int>(height), true);
    } else {
      engine::GLView::setFactory([width, height](const std::string& name) -> engine::GLView* {
        return engine::GLViewHeadless::create(name, width, height);
      });
    }
    // Headless runs keep the null audio backend: timing without sound.
    engine::Application::setPlatform(std::make_unique<engine::HeadlessPlatform>(options.scriptPath));
    return;
  }
  // The first frame has no sound: the sound device opens (on the backend's own thread) once it is shown, and
  // takes over what was preloaded until then. Without a display there is no first frame and no device.
  // Once the window is shown, a later launch on the same data folder brings it to the front.
  engine::Application::setPlatform(std::make_unique<engine::DesktopPlatform>(
      [instance] {
        if (auto backend = engine::SdlAudioBackend::create()) engine::AudioEngine::setBackend(std::move(backend));
        if (instance) instance->listenForShowRequests();
      },
      [instance] { return instance && instance->takeShowRequest(); }, windowIconFile()));
}

}  // namespace

int main(int argc, char** argv) {
  engine::LaunchOptions options;
  std::string error;
  engine::setShowOptionNames(showOptionNames());
  if (!engine::parseLaunchOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "tressmoor: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(engine::launchOptionsHelp().c_str(), stdout);
    std::printf("\nassets folder without --assets: %s\n", engine::FileUtils::getInstance()->getAssetsRoot().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("tressmoor %s\n", TRESSMOOR_VERSION);
    return 0;
  }
  if (!options.dataDir.empty()) options.dataDir = absoluteFolder(options.dataDir);
  if (!options.cacheDir.empty()) options.cacheDir = absoluteFolder(options.cacheDir);
  if (!options.assetsDir.empty()) options.assetsDir = absoluteFolder(options.assetsDir);
  engine::launchOptions() = options;

  if (options.seedSet) engine::seedRandom(options.seed);
  engine::FileUtils* files = engine::FileUtils::getInstance();
  if (!options.assetsDir.empty()) files->setAssetsRoot(options.assetsDir);
  if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);
  if (!options.cacheDir.empty()) files->setCachePath(options.cacheDir);

  // One game at a time on a data folder (InstanceLock.h): a second launch brings the first one's window to the
  // front where it has one, says so, and ends without touching the saved game.
  std::unique_ptr<engine::InstanceLock> instance;
  if (const std::string folder = files->getWritablePath(); !folder.empty()) {
    instance = std::make_unique<engine::InstanceLock>(folder);
  }
  if (instance && instance->getState() == engine::InstanceLock::State::HeldElsewhere) {
    const bool shown = instance->askHolderToShow();
    std::fprintf(stderr, "tressmoor: already running on the data folder %s; %s\n", instance->getFolder().c_str(),
                 shown ? "its window is brought to the front" : "this launch ends");
    engine::FileUtils::destroyInstance();
    return 0;
  }

  choosePlatform(options, instance.get());
  installDeveloperTools();
  int status = 0;
  {
    AppDelegate app;
    status = app.run();
  }
  // In a window, --autoplay ends the run with the last stage; its status says whether every stage was cleared
  // (headless, the driver's autoplay command gives it).
  if (options.autoplay > 0 && !options.headless && status == 0 && !AutoPlayer::getInstance()->allCleared()) {
    status = 1;
  }
  engine::AudioEngine::end();
  engine::Director::destroyInstance();
  engine::KeyValueStore::destroyInstance();
  engine::FileUtils::destroyInstance();
  if (options.liveRefs) {
    // The plugin layer and the texture cache live for the whole process; let them go first so that only
    // objects a run forgot to release are counted.
    releaseServices();
    engine::java::host::resetHost();
    engine::TextureCache::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
    std::fprintf(stderr, "live engine objects after shutdown: %ld\n", engine::Ref::liveCount());
  }
  return status;
}
