#pragma once
// A backend without sound, for tests and headless runs. It reads each file's playing time from its headers
// (WAV, MP3) and advances every playing instance by the frame time it is given, so sounds finish on the frame
// their time is up. Paused instances do not advance; looping ones wrap around and never finish. Like the
// desktop mixer it plays at most CHANNELS sounds at once (paused ones included), so a play the desktop would
// refuse is refused here too and the engine reports the same sounds.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
  static constexpr size_t CHANNELS = 32;

  NullAudioBackend() { _spare.reserve(SPARE_INSTANCES); }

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

  // The volume an instance was last given (tests); negative for an unknown id.
  float getInstanceVolume(int id) const;

private:
  struct Instance {
    float duration = -1;
    float time = 0;
    float volume = 1;
    bool loop = false;
    bool paused = false;
  };
  using InstanceMap = std::map<int, Instance>;
  // Stopped or finished instances' map nodes, reused by the next plays so a restart does not allocate.
  static constexpr size_t SPARE_INSTANCES = 16;

  InstanceMap::iterator remove(InstanceMap::iterator it);

  std::map<std::string, float> _durations;  // loaded files
  InstanceMap _instances;
  std::vector<InstanceMap::node_type> _spare;
  bool _channelsFull = false;  // a play found every channel taken and said so; cleared when one starts
};

}  // namespace engine
