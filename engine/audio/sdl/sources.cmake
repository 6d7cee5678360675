# The desktop audio backend on SDL2_mixer.
list(APPEND ENGINE_SOURCES
  audio/sdl/SdlAudioBackend.cpp
)
