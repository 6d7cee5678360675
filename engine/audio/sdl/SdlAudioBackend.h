#pragma once
// The desktop backend on SDL2_mixer: 44.1 kHz stereo output, every sound a decoded Mix_Chunk (WAV, MP3, OGG)
// cached per file and played on its own channel (32 channels). Finished channels are noticed once a frame by
// polling, so the engine's finish callbacks run on the main thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
  static constexpr int CHANNELS = 32;

  // nullptr with one log line when the audio device or the mixer cannot be opened.
  static std::unique_ptr<SdlAudioBackend> create();
  ~SdlAudioBackend() override;

  bool load(const std::string& fullPath, float* durationSeconds) override;
  void unload(const std::string& fullPath) override;
  bool play(int id, const std::string& fullPath, bool loop, float volume) override;
  void stop(int id) override;
  void pause(int id) override;
  void resume(int id) override;
  void setVolume(int id, float volume) override;
  void setLoop(int id, bool loop) override;
  float getCurrentTime(int id) override;
  void update(float dt, std::vector<int>* finished) override;

private:
  SdlAudioBackend() = default;

  struct Playing {
    int channel = -1;
    const std::string* fullPath = nullptr;  // key of its chunk, which outlives it
    float duration = -1;
    bool loop = false;
    bool startedLooping = false;  // the mixer was told to loop it when it started
    bool paused = false;
    uint64_t startedMs = 0;  // adjusted on resume so now - startedMs is the time played
    uint64_t pausedAtMs = 0;
  };
  struct Loaded {
    Mix_Chunk* chunk = nullptr;
    float duration = -1;
  };

  // Ids whose channel stopped on its own; their entries are removed.
  void collectFinished(std::vector<int>* finished);

  using PlayingMap = std::map<int, Playing>;
  // Stopped or finished sounds' map nodes, reused by the next plays so a restart does not allocate.
  static constexpr size_t SPARE_PLAYING = 16;
  PlayingMap::iterator erasePlaying(PlayingMap::iterator it);

  std::map<std::string, Loaded> _chunks;
  PlayingMap _playing;
  std::vector<PlayingMap::node_type> _spare;
  std::vector<int> _pendingFinished;  // found while starting a sound, reported at the next update
  int _frequency = 44100;
  int _outputChannels = 2;
  int _bytesPerSample = 2;
};

}  // namespace engine
