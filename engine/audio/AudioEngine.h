#pragma once
// Sound playback by id. play2d starts a file and returns an id; the engine keeps, per file path, the ids now
// playing (or paused), their volumes, loop flags and states, and calls a finish callback on the main thread when a
// non-looping sound ends. Frames drive it: the engine schedules its update on the Director's scheduler when it
// starts playing, so finish callbacks arrive during mainLoop.
//
// The sound itself comes from an AudioBackend chosen at start-up: the SDL2_mixer one on the desktop, the null one
// (default) in tests and headless runs, which imitates timing from the files' headers without making a sound.
//
// Paths are asset names (resolved through FileUtils) or absolute file paths.
//
// Playing a file again does not touch the heap once it has played before: each path keeps its entry (its id list
// and where it was found) for the engine's lifetime, and stopped instances' storage is reused by the next ones.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
  enum class AudioState { ERROR = -1, INITIALIZING, PLAYING, PAUSED };

  static constexpr int INVALID_AUDIO_ID = -1;
  static constexpr float TIME_UNKNOWN = -1.0f;

  using FinishCallback = std::function<void(int id, const std::string& path)>;

  // INVALID_AUDIO_ID for an empty path, a file that cannot be read, or a backend that cannot play it.
  static int play2d(const std::string& path, bool loop = false, float volume = 1.0f);
  // The same for a name held as a C string or a view (no string is built to play it; nullptr is an empty path).
  static int play2d(const char* path, bool loop = false, float volume = 1.0f);
  static int play2d(std::string_view path, bool loop = false, float volume = 1.0f);
  static void stop(int id);
  static void stopAll();
  static void pause(int id);
  static void resume(int id);
  static void pauseAll();
  static void resumeAll();
  // Volumes are clamped to [0, 1].
  static void setVolume(int id, float volume);
  static float getVolume(int id);
  // Turning a loop off ends the sound after its current pass (and its finish callback fires then).
  static void setLoop(int id, bool loop);
  static bool isLoop(int id);
  // Seconds; TIME_UNKNOWN when the id is invalid or the length cannot be known.
  static float getDuration(int id);
  static float getCurrentTime(int id);
  static AudioState getState(int id);
  static void setFinishCallback(int id, FinishCallback callback);

  // Loads a file into the cache; the callback (if any) hears whether it worked, at once.
  static void preload(const std::string& path, std::function<void(bool)> callback = {});
  // Stops the file's instances and drops it from the cache.
  static void uncache(const std::string& path);
  static void uncacheAll();

  // The ids playing or paused for a path (as it was given to play2d), oldest first; empty when none.
  static std::vector<int> getPlayingAudioIds(const std::string& path);
  // The same ids without a copy; the list changes with the next play or stop, so copy it before stopping from it.
  static const std::vector<int>& playingAudioIds(std::string_view path);
  // Every live id, oldest first.
  static std::vector<int> getAllAudioIds();
  // The path an id was started with; "" for an invalid id.
  static std::string getPath(int id);

  // Replaces the backend (stopping every sound; the files loaded so far are loaded into the new one); nullptr
  // installs the null backend.
  static void setBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend* getBackend();
  // Stops everything and releases the backend and the cache; a later call starts again with the null backend.
  static void end();

  // One frame: notices finished sounds and calls their callbacks. Scheduled automatically; public for tests
  // that run without a Director.
  static void update(float dt);
};

}  // namespace engine
