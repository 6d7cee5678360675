// The sound file header readers of the null audio backend (WAV and MP3 playing time).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/audio/AudioFileInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  const engine::AudioFileInfo info = engine::inspectAudioFile(data, size);
  if (info.format == engine::AudioFormat::Unknown) {
    FUZZ_CHECK(info.duration < 0);
    return 0;
  }
  // A known format gives a usable length: a timer is set from it.
  FUZZ_CHECK(std::isfinite(info.duration));
  FUZZ_CHECK(info.sampleRate >= 0 && info.channels >= 0);
  return 0;
}
