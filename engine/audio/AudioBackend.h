#pragma once
// The narrow interface the AudioEngine plays sounds through. The engine owns ids, paths, loop flags, volumes,
// states and callbacks; a backend only makes (or imitates) the sound. Paths reaching a backend are absolute.
// Every call is made on the main thread.

#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
  virtual ~AudioBackend() = default;

  // Decodes or inspects a file and caches it; false when it cannot be read or understood. The duration is in
  // seconds, negative when unknown.
  virtual bool load(const std::string& fullPath, float* durationSeconds) = 0;
  // Drops a cached file (no instance of it plays any more).
  virtual void unload(const std::string& fullPath) = 0;

  // Starts a loaded file as instance `id`; false when it cannot play (no device, no free channel, not loaded).
  // The backend says why itself, once per cause rather than once per play: a device that never opened was
  // reported when it failed, a file that does not decode once, all channels taken once until one is free again.
  virtual bool play(int id, const std::string& fullPath, bool loop, float volume) = 0;
  virtual void stop(int id) = 0;
  virtual void pause(int id) = 0;
  virtual void resume(int id) = 0;
  virtual void setVolume(int id, float volume) = 0;
  virtual void setLoop(int id, bool loop) = 0;
  // Seconds into the current pass of the sound.
  virtual float getCurrentTime(int id) = 0;

  // Called once a frame with the frame's time; appends the ids that finished on their own since the last call.
  virtual void update(float dt, std::vector<int>* finished) = 0;
};

}  // namespace engine
