# Offscreen OpenGL ES 2 (SDL's offscreen video driver on EGL) for `--headless --render`, tests and benchmarks.
list(APPEND ENGINE_SOURCES
  platform/offscreen/OffscreenContext.cpp
  platform/offscreen/GLViewOffscreen.cpp
  platform/offscreen/FramePacer.cpp
)
