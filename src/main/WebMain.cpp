// The web entry point: the game on the page's canvas. The page has mounted the first screens' packaged assets at
// /assets/ (the file packager's data) before main runs, and mounts the rest behind the game (the splash waits for
// it); the writable folder /data/ is loaded from IndexedDB by the platform before the game starts. The language comes
// from the page's address (?lang=ko) or the browser's (engine/platform/web/README.md has the whole contract with the
// page).

#include <memory>

#include "app/AppDelegate.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/web/WebPage.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/storage/FileUtils.h"

int main() {
  engine::LaunchOptions options;
  options.lang = engine::web::pageLanguage();
  engine::launchOptions() = options;

  engine::FileUtils* files = engine::FileUtils::getInstance();
  files->setAssetsRoot("/assets/");
  files->setWritablePath("/data/");
  // Compiled programs: WebGL keeps none, so nothing is written there.
  files->setCachePath("");
  engine::web::openURLsInNewTab();
  engine::web::followPageAssets();

  engine::WebPlatform::Options platform;
  platform.persistentFolder = files->getWritablePath();
  engine::Application::setPlatform(std::make_unique<engine::WebPlatform>(platform));
  // The browser runs the game after main's stack frame is given up: the application lives as long as the page.
  static AppDelegate* app = new AppDelegate();
  return app->run();
}
