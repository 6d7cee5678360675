# Sounds restarted over and over: reused instance storage and per-path lists, and where a path is found.
tressmoor_add_test(audio_reuse_test audio
  audio/AudioReuseTest.cpp
)
