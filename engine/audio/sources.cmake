# The desktop audio backend on SDL2_mixer.
list(APPEND ENGINE_SOURCES
  audio/sdl/SdlAudioBackend.cpp
)

# The audio engine and its backends (SDL2_mixer for the desktop, null for tests and headless runs).
list(APPEND ENGINE_SOURCES
  audio/AudioEngine.cpp
  audio/AudioFileInfo.cpp
  audio/null/NullAudioBackend.cpp
)

# The web backend on Web Audio (its browser half is audio/web/WebAudio.js).
list(APPEND ENGINE_SOURCES
  audio/web/WebAudioBackend.cpp
)
