#include "engine/audio/AudioEngine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>

#include "engine/audio/null/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// What the engine keeps for a path as it was given to play2d. Entries are never removed, so references to the
// key stay valid (finish callbacks receive it) and a path played again reuses its id list.
struct PathEntry {
  std::vector<int> ids;      // playing or paused, oldest first
  std::string fullPath;      // where the path was last found
  std::string resolvedRoot;  // the assets root fullPath was found under (relative names only)
};
using PathMap = std::map<std::string, PathEntry, std::less<>>;

struct Instance {
  const std::string* path = nullptr;  // key of its PathEntry, as given to play2d
  PathEntry* entry = nullptr;
  const std::string* fullPath = nullptr;  // key in the loaded cache: what the backend plays
  bool loop = false;
  float volume = 1;
  float duration = AudioEngine::TIME_UNKNOWN;
  AudioEngine::AudioState state = AudioEngine::AudioState::PLAYING;
  AudioEngine::FinishCallback onFinish;
};
using InstanceMap = std::map<int, Instance>;

// Stopped instances' map nodes kept for the next plays; more than this many are freed.
constexpr size_t SPARE_INSTANCES = 16;
constexpr size_t IDS_PER_PATH = 4;

struct EngineState {
  EngineState() {
    spare.reserve(SPARE_INSTANCES);
    finished.reserve(SPARE_INSTANCES);
  }
  std::unique_ptr<AudioBackend> backend;
  InstanceMap instances;                // ids grow, so map order is play order
  std::map<std::string, float> loaded;  // full path → duration; instances point at its keys
  PathMap paths;
  std::vector<InstanceMap::node_type> spare;
  int nextId = 0;
  std::vector<int> finished;  // reused every frame
};

EngineState& state() {
  static EngineState s;
  return s;
}

// The address the engine's update is scheduled under, and its key (built once: the scheduler takes a string).
int s_scheduleTarget;
const std::string& scheduleKey() {
  static const std::string key = "AudioEngine.update";
  return key;
}

AudioBackend& backend() {
  EngineState& s = state();
  if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
  return *s.backend;
}

Instance* find(int id) {
  auto it = state().instances.find(id);
  return it == state().instances.end() ? nullptr : &it->second;
}

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string resolve(const std::string& path) {
  if (path.empty()) return "";
  if (path[0] == '/') return FileUtils::getInstance()->isFileExist(path) ? path : "";
  return FileUtils::getInstance()->fullPathForFilename(path);
}

// The entry's earlier answer when it still holds: the same assets root for a relative name, and the file is still
// there. nullptr when the path has to be resolved again.
const std::string* cachedResolution(const PathEntry& entry, std::string_view path) {
  if (entry.fullPath.empty()) return nullptr;
  if (path[0] != '/' && entry.resolvedRoot != FileUtils::getInstance()->getAssetsRoot()) return nullptr;
  return isRegularFile(entry.fullPath) ? &entry.fullPath : nullptr;
}

// Loads through the cache; the cache's key for the file, or nullptr when it cannot be played.
const std::string* ensureLoaded(const std::string& fullPath, float* duration) {
  auto& loaded = state().loaded;
  auto cached = loaded.find(fullPath);
  if (cached != loaded.end()) {
    *duration = cached->second;
    return &cached->first;
  }
  if (!backend().load(fullPath, duration)) return nullptr;
  if (*duration < 0) *duration = AudioEngine::TIME_UNKNOWN;
  return &loaded.emplace(fullPath, *duration).first->first;
}

void ensureScheduled() {
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  if (!scheduler->isScheduled(scheduleKey(), &s_scheduleTarget)) {
    scheduler->schedule([](float dt) { AudioEngine::update(dt); }, &s_scheduleTarget, 0, false, scheduleKey());
  }
}

float clampVolume(float volume) {
  if (!(volume >= 0)) return 0;  // NaN too
  return volume > 1 ? 1 : volume;
}

// Drops an instance from its path's list and the map, keeping its node for a later play. The backend is not
// told. Returns the next instance.
InstanceMap::iterator detach(InstanceMap::iterator it) {
  EngineState& s = state();
  if (PathEntry* entry = it->second.entry) {
    auto& ids = entry->ids;
    auto at = std::find(ids.begin(), ids.end(), it->first);
    if (at != ids.end()) ids.erase(at);
  }
  auto next = std::next(it);
  InstanceMap::node_type node = s.instances.extract(it);
  node.mapped() = Instance{};  // releases the callback now, as erasing did
  if (s.spare.size() < SPARE_INSTANCES) s.spare.push_back(std::move(node));
  return next;
}

Instance& attach(int id) {
  EngineState& s = state();
  auto existing = s.instances.find(id);
  if (existing != s.instances.end()) detach(existing);  // only after the ids have wrapped round
  if (s.spare.empty()) return s.instances[id];
  InstanceMap::node_type node = std::move(s.spare.back());
  s.spare.pop_back();
  node.key() = id;
  return s.instances.insert(std::move(node)).position->second;
}

int play(std::string_view path, bool loop, float volume) {
  if (path.empty()) return AudioEngine::INVALID_AUDIO_ID;
  EngineState& s = state();
  auto entryAt = s.paths.find(path);
  PathEntry* entry = entryAt == s.paths.end() ? nullptr : &entryAt->second;
  std::string resolved;  // filled only when the entry cannot answer
  const std::string* fullPath = entry ? cachedResolution(*entry, path) : nullptr;
  if (!fullPath) {
    resolved = resolve(std::string(path));
    if (resolved.empty()) {
      log::warnOnce("audio-missing:" + std::string(path), "Audio: cannot find \"%.*s\"; not played",
                    static_cast<int>(path.size()), path.data());
      return AudioEngine::INVALID_AUDIO_ID;
    }
    fullPath = &resolved;
  }
  float duration = AudioEngine::TIME_UNKNOWN;
  // The backend has said why it cannot load the file.
  const std::string* loadedPath = ensureLoaded(*fullPath, &duration);
  if (!loadedPath) return AudioEngine::INVALID_AUDIO_ID;
  int id = s.nextId;
  volume = clampVolume(volume);
  // The backend has said why it cannot play, once per cause.
  if (!backend().play(id, *loadedPath, loop, volume)) return AudioEngine::INVALID_AUDIO_ID;
  s.nextId = s.nextId == INT32_MAX ? 0 : s.nextId + 1;
  if (!entry) {
    entryAt = s.paths.emplace(std::string(path), PathEntry{}).first;
    entry = &entryAt->second;
    entry->ids.reserve(IDS_PER_PATH);
  }
  if (fullPath == &resolved) {
    entry->fullPath = resolved;
    if (path[0] == '/') {
      entry->resolvedRoot.clear();
    } else {
      entry->resolvedRoot = FileUtils::getInstance()->getAssetsRoot();
    }
  }
  Instance& instance = attach(id);
  instance.path = &entryAt->first;
  instance.entry = entry;
  instance.fullPath = loadedPath;
  instance.loop = loop;
  instance.volume = volume;
  instance.duration = duration;
  entry->ids.push_back(id);
  ensureScheduled();
  return id;
}

}  // namespace

int AudioEngine::play2d(const std::string& path, bool loop, float volume) {
  return play(std::string_view(path), loop, volume);
}

int AudioEngine::play2d(const char* path, bool loop, float volume) {
  return play(path ? std::string_view(path) : std::string_view(), loop, volume);
}

int AudioEngine::play2d(std::string_view path, bool loop, float volume) { return play(path, loop, volume); }

void AudioEngine::stop(int id) {
  auto it = state().instances.find(id);
  if (it == state().instances.end()) return;
  backend().stop(id);
  detach(it);
}

void AudioEngine::stopAll() {
  auto& instances = state().instances;
  for (const auto& [id, instance] : instances) backend().stop(id);
  for (auto it = instances.begin(); it != instances.end();) it = detach(it);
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
    if (*it->second.fullPath == fullPath) {
      backend().stop(it->first);
      it = detach(it);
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

std::vector<int> AudioEngine::getPlayingAudioIds(const std::string& path) { return playingAudioIds(path); }

const std::vector<int>& AudioEngine::playingAudioIds(std::string_view path) {
  static const std::vector<int> none;
  auto it = state().paths.find(path);
  return it == state().paths.end() ? none : it->second.ids;
}

std::vector<int> AudioEngine::getAllAudioIds() {
  std::vector<int> ids;
  for (const auto& [id, instance] : state().instances) ids.push_back(id);
  return ids;
}

std::string AudioEngine::getPath(int id) {
  Instance* instance = find(id);
  return instance ? *instance->path : std::string();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> newBackend) {
  // What the old backend had loaded (preloads) is loaded into the new one, so a backend installed after the
  // preloads, as the desktop's is once the first frame is up, keeps them.
  std::vector<std::string> loaded;
  for (const auto& [fullPath, duration] : state().loaded) loaded.push_back(fullPath);
  uncacheAll();
  state().backend = newBackend ? std::move(newBackend) : std::make_unique<NullAudioBackend>();
  for (const std::string& fullPath : loaded) {
    float duration = TIME_UNKNOWN;
    ensureLoaded(fullPath, &duration);
  }
}

AudioBackend* AudioEngine::getBackend() { return &backend(); }

void AudioEngine::end() {
  uncacheAll();
  state().backend.reset();
  if (Director::hasInstance()) {
    Director::getInstance()->getScheduler()->unschedule(scheduleKey(), &s_scheduleTarget);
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
    // The id is gone before its callback runs, so the callback may play the same file again. The path is the
    // key of its entry, which outlives the callback whatever it does.
    const std::string& path = *it->second.path;
    FinishCallback callback = std::move(it->second.onFinish);
    detach(it);
    if (callback) callback(id, path);
  }
}

}  // namespace engine
