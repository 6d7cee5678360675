#pragma once
// The playing time of a sound file read from its headers, without decoding: WAV (RIFF "fmt " and "data" chunks)
// and MP3 (MPEG-1/2/2.5 Layer III frames, with the frame count of a Xing/Info frame when there is one, else by
// walking every frame header).

#include <cstddef>
#include <cstdint>

namespace engine {

enum class AudioFormat { Unknown, Wav, Mp3 };

struct AudioFileInfo {
  AudioFormat format = AudioFormat::Unknown;
  float duration = -1;  // seconds; negative when unknown
  int sampleRate = 0;
  int channels = 0;
};

// Unknown format (and a negative duration) for anything it does not understand; never reads out of bounds.
AudioFileInfo inspectAudioFile(const uint8_t* data, size_t size);

}  // namespace engine
