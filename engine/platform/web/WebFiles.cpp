/*
 * Starts the page's load and save of the writable folder, and turns their results, which come back
 * through the two exported C functions, into the waiting callback or a report to KeyValueStore.
 */
#include "engine/platform/web/WebFiles.h"

#include <emscripten/emscripten.h>
#include <sys/stat.h>

#include <utility>

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"

// The browser's half: engine/platform/web/WebPlatform.js.
extern "C" {
void tressmoor_web_files_mount(const char* folder);
void tressmoor_web_files_save();
}

namespace engine::web {

namespace {
std::function<void(bool)> s_loaded;
}  // namespace

void useDesktopFileMask() { ::umask(022); }

void loadWritableFolder(const std::string& folder, std::function<void(bool loaded)> loaded) {
  // Stored before the mount starts, so the callback is in place however soon the result comes.
  s_loaded = std::move(loaded);
  tressmoor_web_files_mount(folder.c_str());
}

void saveWritableFolder() { tressmoor_web_files_save(); }

void persistStoreInWritableFolder() {
  KeyValueStore::setPersistence([] { saveWritableFolder(); });
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void tressmoor_web_files_loaded(int ok, const char* message) {
  using namespace engine;
  if (ok) {
    log::info("Web: the saved files are loaded");
  } else {
    log::error("Web: the saved files cannot be read (%s); the game starts without them and saves nothing over them",
               message);
  }
  // Emptied before the call, so a callback that starts another load does not have its new one
  // wiped, and a repeated report finds nothing to run.
  auto loaded = std::move(web::s_loaded);
  web::s_loaded = nullptr;
  if (loaded) loaded(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void tressmoor_web_files_saved(int ok, const char* message) {
  using namespace engine;
  if (ok) {
    KeyValueStore::getInstance()->persisted();
  } else {
    KeyValueStore::getInstance()->persistFailed(std::string("the browser refused to save: ") + message);
  }
}

}  // extern "C"
