#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <map>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

struct Instance {
  std::string path;      // as given to play2d
  std::string fullPath;  // what the backend plays
  bool loop = false;
  float volume = 1;
  float duration = AudioEngine::TIME_UNKNOWN;
  AudioEngine::AudioState state = AudioEngine::AudioState::PLAYING;
  AudioEngine::FinishCallback onFinish;
};

struct EngineState {
  std::unique_ptr<AudioBackend> backend;
  std::map<int, Instance> instances;          // ids grow, so map order is play order
  std::map<std::string, float> loaded;        // full path → duration
  int nextId = 0;
  std::vector<int> finished;                  // reused every frame
};

EngineState& state() {
  static EngineState s;
  return s;
}

// The address the engine's update is scheduled under.
int s_scheduleTarget;
const char* const kScheduleKey = "AudioEngine.update";

AudioBackend& backend() {
  EngineState& s = state();
  if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
  return *s.backend;
}

Instance* find(int id) {
  auto it = state().instances.find(id);
  return it == state().instances.end() ? nullptr : &it->second;
}

std::string resolve(const std::string& path) {
  if (path.empty()) return "";
  if (path[0] == '/') return FileUtils::getInstance()->isFileExist(path) ? path : "";
  return FileUtils::getInstance()->fullPathForFilename(path);
}

// Loads through the cache; false when the file cannot be played.
bool ensureLoaded(const std::string& fullPath, float* duration) {
  auto cached = state().loaded.find(fullPath);
  if (cached != state().loaded.end()) {
    *duration = cached->second;
    return true;
  }
  if (!backend().load(fullPath, duration)) return false;
  if (*duration < 0) *duration = AudioEngine::TIME_UNKNOWN;
  state().loaded[fullPath] = *duration;
  return true;
}

void ensureScheduled() {
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  if (!scheduler->isScheduled(kScheduleKey, &s_scheduleTarget)) {
    scheduler->schedule([](float dt) { AudioEngine::update(dt); }, &s_scheduleTarget, 0, false, kScheduleKey);
  }
}

float clampVolume(float volume) {
  if (!(volume >= 0)) return 0;  // NaN too
  return volume > 1 ? 1 : volume;
}

}  // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
  if (path.empty()) return INVALID_AUDIO_ID;
  std::string fullPath = resolve(path);
  float duration = TIME_UNKNOWN;
  if (fullPath.empty()) {
    log::warnOnce("audio-missing:" + path, "Audio: cannot find \"%s\"; not played", path.c_str());
    return INVALID_AUDIO_ID;
  }
  // The backend has said why it cannot load the file.
  if (!ensureLoaded(fullPath, &duration)) return INVALID_AUDIO_ID;
  EngineState& s = state();
  int id = s.nextId;
  volume = clampVolume(volume);
  if (!backend().play(id, fullPath, loop, volume)) {
    log::warn("Audio: the backend could not play \"%s\"", path.c_str());
    return INVALID_AUDIO_ID;
  }
  s.nextId = s.nextId == INT32_MAX ? 0 : s.nextId + 1;
  Instance& instance = s.instances[id];
  instance.path = path;
  instance.fullPath = fullPath;
  instance.loop = loop;
  instance.volume = volume;
  instance.duration = duration;
  ensureScheduled();
  return id;
}

void AudioEngine::stop(int id) {
  if (!find(id)) return;
  backend().stop(id);
  state().instances.erase(id);
}

void AudioEngine::stopAll() {
  for (const auto& [id, instance] : state().instances) backend().stop(id);
  state().instances.clear();
}

void AudioEngine::pause(int id) {
  Instance* instance = find(id);
  if (!instance || instance->state != AudioState::PLAYING) return;
  backend().pause(id);
  instance->state = AudioState::PAUSED;
}

void AudioEngine::resume(int id) {
  Instance* instance = find(id);
  if (!instance || instance->state != AudioState::PAUSED) return;
  backend().resume(id);
  instance->state = AudioState::PLAYING;
}

void AudioEngine::pauseAll() {
  for (auto& [id, instance] : state().instances) pause(id);
}

void AudioEngine::resumeAll() {
  for (auto& [id, instance] : state().instances) resume(id);
}

void AudioEngine::setVolume(int id, float volume) {
  Instance* instance = find(id);
  if (!instance) return;
  instance->volume = clampVolume(volume);
  backend().setVolume(id, instance->volume);
}

float AudioEngine::getVolume(int id) {
  Instance* instance = find(id);
  return instance ? instance->volume : 0.0f;
}

void AudioEngine::setLoop(int id, bool loop) {
  Instance* instance = find(id);
  if (!instance) return;
  instance->loop = loop;
  backend().setLoop(id, loop);
}

bool AudioEngine::isLoop(int id) {
  Instance* instance = find(id);
  return instance && instance->loop;
}

float AudioEngine::getDuration(int id) {
  Instance* instance = find(id);
  return instance ? instance->duration : TIME_UNKNOWN;
}

float AudioEngine::getCurrentTime(int id) { return find(id) ? backend().getCurrentTime(id) : TIME_UNKNOWN; }

AudioEngine::AudioState AudioEngine::getState(int id) {
  Instance* instance = find(id);
  return instance ? instance->state : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
  if (Instance* instance = find(id)) instance->onFinish = std::move(callback);
}

void AudioEngine::preload(const std::string& path, std::function<void(bool)> callback) {
  std::string fullPath = resolve(path);
  float duration = TIME_UNKNOWN;
  bool ok = !fullPath.empty() && ensureLoaded(fullPath, &duration);
  if (!ok) log::warnOnce("audio-preload:" + path, "Audio: cannot preload \"%s\"", path.c_str());
  if (callback) callback(ok);
}

void AudioEngine::uncache(const std::string& path) {
  std::string fullPath = resolve(path);
  if (fullPath.empty()) return;
  auto& instances = state().instances;
  for (auto it = instances.begin(); it != instances.end();) {
    if (it->second.fullPath == fullPath) {
      backend().stop(it->first);
      it = instances.erase(it);
    } else {
      ++it;
    }
  }
  if (state().loaded.erase(fullPath)) backend().unload(fullPath);
}

void AudioEngine::uncacheAll() {
  stopAll();
  for (const auto& [fullPath, duration] : state().loaded) backend().unload(fullPath);
  state().loaded.clear();
}

std::vector<int> AudioEngine::getPlayingAudioIds(const std::string& path) {
  std::vector<int> ids;
  for (const auto& [id, instance] : state().instances) {
    if (instance.path == path) ids.push_back(id);
  }
  return ids;
}

std::vector<int> AudioEngine::getAllAudioIds() {
  std::vector<int> ids;
  for (const auto& [id, instance] : state().instances) ids.push_back(id);
  return ids;
}

std::string AudioEngine::getPath(int id) {
  Instance* instance = find(id);
  return instance ? instance->path : std::string();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
  uncacheAll();
  state().backend = newBackend ? std::move(newBackend) : std::make_unique<NullAudioBackend>();
}

AudioBackend* AudioEngine::getBackend() { return &backend(); }

void AudioEngine::end() {
  uncacheAll();
  state().backend.reset();
  if (Director::hasInstance()) {
    Director::getInstance()->getScheduler()->unschedule(kScheduleKey, &s_scheduleTarget);
  }
}

void AudioEngine::update(float dt) {
  EngineState& s = state();
  if (!s.backend) return;
  s.finished.clear();
  s.backend->update(dt, &s.finished);
  for (int id : s.finished) {
    auto it = s.instances.find(id);
    if (it == s.instances.end()) continue;
    // The id is gone before its callback runs, so the callback may play the same file again.
    std::string path = std::move(it->second.path);
    FinishCallback callback = std::move(it->second.onFinish);
    s.instances.erase(it);
    if (callback) callback(id, path);
  }
}

}  // namespace engine
