# The audio engine: the null backend's timing and the SDL2_mixer backend on SDL's dummy driver.
tressmoor_add_test(audio_engine_test audio
  engine/audio/AudioEngineTest.cpp
  engine/audio/SdlAudioTest.cpp
)

# Sounds restarted over and over: reused instance storage and per-path lists, and where a path is found.
tressmoor_add_test(audio_reuse_test audio
  engine/audio/AudioReuseTest.cpp
)

# The web build's Web Audio backend, on a Web Audio of node's (the fake stands in for the browser).
if(EMSCRIPTEN)
  tressmoor_add_test(web_audio_test audio engine/audio/WebAudioBackendTest.cpp)
  target_link_options(web_audio_test PRIVATE "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/FakeWebAudio.js")
  set_property(TARGET web_audio_test APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/FakeWebAudio.js)
endif()
