#pragma once
// The desktop backend on SDL2_mixer: 44.1 kHz stereo output, every sound a decoded Mix_Chunk (WAV, MP3, OGG)
// cached per file and played on its own channel (32 channels). Finished channels are noticed once a frame by
// polling, so the engine's finish callbacks run on the main thread.
//
// Opening the device and decoding files take long (a device probe can wait on the sound server; a minute of mp3
// is tens of milliseconds of decoding), so both happen on the backend's own thread: create() returns at once,
// load() reads the length from the file's headers and queues the decode, and only a call that needs the mixer
// (play, or a file whose headers say nothing) waits for what it needs. A device that cannot be opened is logged
// once; every sound is then silent and play() fails.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
  static constexpr int CHANNELS = 32;

  // Starts opening the audio device on the backend's thread. nullptr with one log line when the thread cannot
  // start. Call with SDL's other subsystems already started (SDL counts its subsystems without locking).
  static std::unique_ptr<SdlAudioBackend> create();
  ~SdlAudioBackend() override;

  // Blocks until the device is open or has failed; true when it is open.
  bool waitUntilOpen();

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
    Mix_Chunk* chunk = nullptr;  // once decoded (taken from the thread's results)
    float duration = -1;         // from the headers, then from the decoded length
    bool decoded = false;        // the thread is done with it (chunk is nullptr when it could not decode)
  };
  enum class Device { Opening, Open, Failed };
  struct Job {
    std::string fullPath;
    std::vector<uint8_t> bytes;  // the file, read once for its headers
  };

  // The backend's thread: opens the device, then decodes the queued files until told to stop.
  void work();
  void openDevice();
  // The file's decode, waiting for it when the thread has not finished it yet (main thread).
  void finishDecode(const std::string& fullPath, Loaded& loaded);

  // Ids whose channel stopped on its own; their entries are removed.
  void collectFinished(std::vector<int>* finished);

  using PlayingMap = std::map<int, Playing>;
  // Stopped or finished sounds' map nodes, reused by the next plays so a restart does not allocate.
  static constexpr size_t SPARE_PLAYING = 16;
  PlayingMap::iterator erasePlaying(PlayingMap::iterator it);

  // Main thread only.
  std::map<std::string, Loaded> _chunks;
  PlayingMap _playing;
  std::vector<PlayingMap::node_type> _spare;
  std::vector<int> _pendingFinished;  // found while starting a sound, reported at the next update
  bool _channelsFull = false;         // a play found no free channel and said so; cleared when one starts

  // Shared with the backend's thread, under _mutex. The output format is written by the thread before the
  // device is reported open and only read after.
  std::mutex _mutex;
  std::condition_variable _changed;
  Device _device = Device::Opening;
  bool _quitting = false;
  std::deque<Job> _queue;                      // files to decode, oldest first
  std::map<std::string, Mix_Chunk*> _results;  // decoded (nullptr: could not decode), not taken yet
  int _frequency = 44100;
  int _outputChannels = 2;
  int _bytesPerSample = 2;
  void* _thread = nullptr;  // SDL_Thread
};

}  // namespace engine
