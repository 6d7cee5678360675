#pragma once
// SDL2, loaded when the desktop first needs it (the window and its loop, the sound device) rather than with the
// executable: SDL links some fifty libraries (X11, Wayland, PulseAudio, D-Bus, ...), and loading them before
// main() would hold back everything a headless run does, and the GL driver's loading, by several milliseconds.
// The engine calls SDL only through sdl().

#include <SDL2/SDL.h>

namespace engine {

// Every SDL function the engine calls.
#define TRESSMOOR_SDL_FUNCTIONS                          \
  TRESSMOOR_SDL_FUNCTION(CreateRGBSurfaceWithFormatFrom) \
  TRESSMOOR_SDL_FUNCTION(CreateThread)                   \
  TRESSMOOR_SDL_FUNCTION(CreateWindow)                   \
  TRESSMOOR_SDL_FUNCTION(Delay)                          \
  TRESSMOOR_SDL_FUNCTION(DestroyWindow)                  \
  TRESSMOOR_SDL_FUNCTION(FreeSurface)                    \
  TRESSMOOR_SDL_FUNCTION(GL_CreateContext)               \
  TRESSMOOR_SDL_FUNCTION(GL_DeleteContext)               \
  TRESSMOOR_SDL_FUNCTION(GL_GetDrawableSize)             \
  TRESSMOOR_SDL_FUNCTION(GL_MakeCurrent)                 \
  TRESSMOOR_SDL_FUNCTION(GL_ResetAttributes)             \
  TRESSMOOR_SDL_FUNCTION(GL_SetAttribute)                \
  TRESSMOOR_SDL_FUNCTION(GL_SetSwapInterval)             \
  TRESSMOOR_SDL_FUNCTION(GL_SwapWindow)                  \
  TRESSMOOR_SDL_FUNCTION(GetDisplayBounds)               \
  TRESSMOOR_SDL_FUNCTION(GetDisplayUsableBounds)         \
  TRESSMOOR_SDL_FUNCTION(GetError)                       \
  TRESSMOOR_SDL_FUNCTION(GetPerformanceCounter)          \
  TRESSMOOR_SDL_FUNCTION(GetPerformanceFrequency)        \
  TRESSMOOR_SDL_FUNCTION(GetTicks64)                     \
  TRESSMOOR_SDL_FUNCTION(GetWindowFlags)                 \
  TRESSMOOR_SDL_FUNCTION(GetWindowSize)                  \
  TRESSMOOR_SDL_FUNCTION(InitSubSystem)                  \
  TRESSMOOR_SDL_FUNCTION(PollEvent)                      \
  TRESSMOOR_SDL_FUNCTION(QuitSubSystem)                  \
  TRESSMOOR_SDL_FUNCTION(RWFromConstMem)                 \
  TRESSMOOR_SDL_FUNCTION(RaiseWindow)                    \
  TRESSMOOR_SDL_FUNCTION(RestoreWindow)                  \
  TRESSMOOR_SDL_FUNCTION(SetHint)                        \
  TRESSMOOR_SDL_FUNCTION(SetWindowFullscreen)            \
  TRESSMOOR_SDL_FUNCTION(SetWindowIcon)                  \
  TRESSMOOR_SDL_FUNCTION(SetWindowMinimumSize)           \
  TRESSMOOR_SDL_FUNCTION(SetWindowSize)                  \
  TRESSMOOR_SDL_FUNCTION(SetWindowTitle)                 \
  TRESSMOOR_SDL_FUNCTION(WaitEventTimeout)               \
  TRESSMOOR_SDL_FUNCTION(WaitThread)

struct SdlFunctions {
#define TRESSMOOR_SDL_FUNCTION(name) decltype(&::SDL_##name) name = nullptr;
  TRESSMOOR_SDL_FUNCTIONS
#undef TRESSMOOR_SDL_FUNCTION
};

// Loads SDL2 on the first call, from any thread, and keeps it for the process; false (with one log line, on the
// first call) when the library or one of the functions is missing.
bool loadSdl();
// The functions, once loadSdl() has returned true.
const SdlFunctions& sdl();

}  // namespace engine
