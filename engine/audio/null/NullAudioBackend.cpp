/*
 * Imitates playback by keeping a clock for each id. A path's playing time must be loaded into the
 * duration table before play accepts it; play copies that time into an instance, and update moves
 * the instance's clock on until it wraps or the id is reported as finished. Stopped and finished
 * instances leave through one helper, which keeps some of their map nodes for play to use again.
 */
#include "engine/audio/null/NullAudioBackend.h"

#include <cmath>
#include <iterator>

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

bool NullAudioBackend::load(const std::string& fullPath, float* durationSeconds) {
  auto cached = _durations.find(fullPath);
  if (cached != _durations.end()) {
    *durationSeconds = cached->second;
    return true;
  }
  std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
  if (bytes.empty()) return false;
  AudioFileInfo info = inspectAudioFile(bytes.data(), bytes.size());
  if (info.format == AudioFormat::Unknown) {
    log::warnOnce("audio:" + fullPath, "Audio: %s is neither WAV nor MP3; not played", fullPath.c_str());
    return false;
  }
  _durations[fullPath] = info.duration;
  *durationSeconds = info.duration;
  return true;
}

// Instances hold their own copy of the duration, so those already playing run on; only later plays
// of the path are refused until it is loaded again.
void NullAudioBackend::unload(const std::string& fullPath) { _durations.erase(fullPath); }

bool NullAudioBackend::play(int id, const std::string& fullPath, bool loop, float volume) {
  auto cached = _durations.find(fullPath);
  if (cached == _durations.end()) {
    log::warnOnce("audio-unloaded:" + fullPath, "Audio: %s was not loaded; not played", fullPath.c_str());
    return false;
  }
  auto existing = _instances.find(id);
  // An id that is already playing is restarted in its own slot, so it passes even when every
  // channel is taken.
  if (existing == _instances.end() && _instances.size() >= CHANNELS) {
    if (!_channelsFull)
      log::warn("Audio: no free channel for %s (%zu sounds play)", fullPath.c_str(), _instances.size());
    _channelsFull = true;
    return false;
  }
  _channelsFull = false;
  Instance instance;
  instance.duration = cached->second;
  instance.loop = loop;
  instance.volume = volume;
  if (existing != _instances.end()) {
    existing->second = instance;
  } else if (_spare.empty()) {
    _instances.emplace(id, instance);
  } else {
    InstanceMap::node_type node = std::move(_spare.back());
    _spare.pop_back();
    // The key can be changed only while the node is outside the map; inserting it then links it in
    // without an allocation.
    node.key() = id;
    node.mapped() = instance;
    _instances.insert(std::move(node));
  }
  return true;
}

NullAudioBackend::InstanceMap::iterator NullAudioBackend::remove(InstanceMap::iterator it) {
  // Taken before the extraction, which invalidates the iterator for use with the map.
  auto next = std::next(it);
  InstanceMap::node_type node = _instances.extract(it);
  if (_spare.size() < SPARE_INSTANCES) _spare.push_back(std::move(node));
  return next;
}

void NullAudioBackend::stop(int id) {
  auto it = _instances.find(id);
  if (it != _instances.end()) remove(it);
}

void NullAudioBackend::pause(int id) {
  auto it = _instances.find(id);
  if (it != _instances.end()) it->second.paused = true;
}

void NullAudioBackend::resume(int id) {
  auto it = _instances.find(id);
  if (it != _instances.end()) it->second.paused = false;
}

void NullAudioBackend::setVolume(int id, float volume) {
  auto it = _instances.find(id);
  if (it != _instances.end()) it->second.volume = volume;
}

void NullAudioBackend::setLoop(int id, bool loop) {
  auto it = _instances.find(id);
  if (it != _instances.end()) it->second.loop = loop;
}

float NullAudioBackend::getCurrentTime(int id) {
  auto it = _instances.find(id);
  return it == _instances.end() ? 0.0f : it->second.time;
}

float NullAudioBackend::getInstanceVolume(int id) const {
  auto it = _instances.find(id);
  return it == _instances.end() ? -1.0f : it->second.volume;
}

void NullAudioBackend::update(float dt, std::vector<int>* finished) {
  for (auto it = _instances.begin(); it != _instances.end();) {
    Instance& s = it->second;
    if (!s.paused) s.time += dt;
    // A sound of unknown length plays until it is stopped.
    bool known = s.duration >= 0;
    // Frame times are sums of 1/60 s; the tolerance lets a 0.5 s sound end on frame 30, not 31.
    bool over = known && s.time >= s.duration - 1e-4f;
    if (over && s.loop) {
      // Keeps the overshoot: with a duration of 0.5, a time of 0.51 becomes about 0.01. A zero
      // length is handled apart because fmod by zero gives NaN.
      s.time = s.duration > 0 ? std::fmod(s.time, s.duration) : 0.0f;
    } else if (over) {
      // The id is read before its node is removed, and the continue skips the increment because
      // remove already returns the next instance.
      finished->push_back(it->first);
      it = remove(it);
      continue;
    }
    ++it;
  }
}

}  // namespace engine
