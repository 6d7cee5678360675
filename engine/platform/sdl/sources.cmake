# The desktop window (SDL2, OpenGL ES 2) and the desktop run loop.
list(APPEND ENGINE_SOURCES
  platform/sdl/GLViewSdl.cpp
  platform/sdl/DesktopLoop.cpp
)
