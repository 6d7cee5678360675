#pragma once
// The web backend on Web Audio (its browser half is WebAudio.js beside this file): the shipped files are decoded
// by the browser from the bytes read through FileUtils (the packaged file system), and every sound plays through a
// gain of its own, so volumes, loops, pause and resume act on one sound at a time. Sounds that end by themselves
// are collected once a frame, so the engine's finish callbacks run on the main thread.
//
// Browsers allow no sound before the page gets a gesture (the first touch, click or key). Until then a looping
// sound (the music) waits and starts at the unlock, and any other sound (an effect) is dropped: it is kept silent
// for its playing time, as the null backend keeps it, so the game sees it play and finish as it would, and no
// burst of old effects plays at the unlock.
//
// Files the headers do not show to be WAV or MP3 are refused (the browser's decoder would only tell later). Like
// the desktop mixer it plays at most CHANNELS sounds at once, paused ones included.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/null/NullAudioBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
  static constexpr size_t CHANNELS = NullAudioBackend::CHANNELS;

  // nullptr, with a log line, when the browser has no Web Audio (the engine then keeps the null backend).
  static std::unique_ptr<WebAudioBackend> create();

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
  WebAudioBackend() = default;
  bool isSilent(int id) const { return _silentIds.count(id) > 0; }

  std::set<std::string> _loaded;
  std::set<int> _playing;  // ids the browser plays (or holds for the unlock or a decode)
  // Effects dropped before the unlock, timed without sound.
  NullAudioBackend _silent;
  std::set<int> _silentIds;
  std::vector<int> _finished;  // reused by update()
};

}  // namespace engine
