#pragma once
// The audio backend of an activity: sounds play through its com.quelmar.app.AudioBridge (on a device SoundPool
// and MediaPlayer). Packaged sounds reach the bridge by asset name ("sounds/bgm_01.mp3"), other files by absolute
// path. Playing times come from the files' headers, as the null backend reads them; the bridge reports sounds that
// ended by themselves through TressmoorNative.onSoundFinished, from any thread, and update() hands them to the
// engine on the main thread.

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::java::activity {

class JavaAudioBackend : public AudioBackend {
public:
  // nullptr, with a log line, when the object lacks the interface's methods.
  static std::unique_ptr<JavaAudioBackend> create(JNIEnv* env, jobject bridge);
  ~JavaAudioBackend() override;
  JavaAudioBackend(const JavaAudioBackend&) = delete;
  JavaAudioBackend& operator=(const JavaAudioBackend&) = delete;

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

  // The bridge's report that instance `id` ended by itself; any thread.
  static void soundFinished(int id);

private:
  JavaAudioBackend() = default;
  // The name the bridge knows a file by.
  static std::string bridgeName(const std::string& fullPath);
  void callWithId(jmethodID method, int id, const char* what);

  jobject _bridge = nullptr;  // global reference
  jmethodID _load = nullptr, _unload = nullptr, _play = nullptr, _stop = nullptr, _pause = nullptr, _resume = nullptr,
            _setVolume = nullptr, _setLoop = nullptr, _getCurrentTime = nullptr;
  std::vector<int> _finished;  // taken from the shared list at each update, reused
};

}  // namespace engine::java::activity
