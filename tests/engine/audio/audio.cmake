# The audio engine: the null backend's timing and the SDL2_mixer backend on SDL's dummy driver.
tressmoor_add_test(audio_engine_test audio
  engine/audio/AudioEngineTest.cpp
  engine/audio/SdlAudioTest.cpp
)

# Sounds restarted over and over: reused instance storage and per-path lists, and where a path is found.
tressmoor_add_test(audio_reuse_test audio
  engine/audio/AudioReuseTest.cpp
)
