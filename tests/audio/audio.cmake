# The audio engine: the null backend's timing and the SDL2_mixer backend on SDL's dummy driver.
tressmoor_add_test(audio_engine_test audio
  audio/AudioEngineTest.cpp
  audio/SdlAudioTest.cpp
)
