#include "engine/platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";

SdlFunctions g_functions;

bool load() {
  // Bound lazily, as the libraries an executable links are: a function is looked up when it is first called.
  void* library = dlopen(SDL_LIBRARY, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    log::error("SDL: cannot load %s (%s)", SDL_LIBRARY, dlerror());
    return false;
  }
#define TRESSMOOR_SDL_FUNCTION(name)                                                          \
  g_functions.name = reinterpret_cast<decltype(&::SDL_##name)>(dlsym(library, "SDL_" #name)); \
  if (!g_functions.name) {                                                                    \
    log::error("SDL: %s has no SDL_" #name " (SDL 2.0.18 or later is needed)", SDL_LIBRARY);  \
    return false;                                                                             \
  }
  TRESSMOOR_SDL_FUNCTIONS
#undef TRESSMOOR_SDL_FUNCTION
  return true;
}

}  // namespace

bool loadSdl() {
  static const bool loaded = load();
  return loaded;
}

const SdlFunctions& sdl() { return g_functions; }

}  // namespace engine
