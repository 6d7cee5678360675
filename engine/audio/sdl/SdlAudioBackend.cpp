#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl/SdlLibrary.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

constexpr const char* MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

// Every mixer function the backend calls.
#define TRESSMOOR_MIX_FUNCTIONS            \
  TRESSMOOR_MIX_FUNCTION(Init)             \
  TRESSMOOR_MIX_FUNCTION(Quit)             \
  TRESSMOOR_MIX_FUNCTION(OpenAudio)        \
  TRESSMOOR_MIX_FUNCTION(CloseAudio)       \
  TRESSMOOR_MIX_FUNCTION(AllocateChannels) \
  TRESSMOOR_MIX_FUNCTION(QuerySpec)        \
  TRESSMOOR_MIX_FUNCTION(LoadWAV_RW)       \
  TRESSMOOR_MIX_FUNCTION(FreeChunk)        \
  TRESSMOOR_MIX_FUNCTION(PlayChannel)      \
  TRESSMOOR_MIX_FUNCTION(HaltChannel)      \
  TRESSMOOR_MIX_FUNCTION(Volume)           \
  TRESSMOOR_MIX_FUNCTION(Pause)            \
  TRESSMOOR_MIX_FUNCTION(Resume)           \
  TRESSMOOR_MIX_FUNCTION(ExpireChannel)    \
  TRESSMOOR_MIX_FUNCTION(Playing)

// SDL2_mixer and the codec libraries it links are loaded when the backend opens the device, on its thread: a
// process that never plays a sound (headless runs, the time before the first frame) does not pay for loading them.
struct Mixer {
#define TRESSMOOR_MIX_FUNCTION(name) decltype(&Mix_##name) name = nullptr;
  TRESSMOOR_MIX_FUNCTIONS
#undef TRESSMOOR_MIX_FUNCTION
};

// Loaded once for the process (the first call, on a backend's thread, loads it; the main thread calls it only once
// a device is open) and never unloaded; nullptr (with a log line) when the library or a function is missing.
const Mixer* mix() {
  static const Mixer* loaded = []() -> const Mixer* {
    void* library = dlopen(MIXER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      log::error("Audio: cannot load %s (%s); sounds are silent", MIXER_LIBRARY, dlerror());
      return nullptr;
    }
    static Mixer mixer;
#define TRESSMOOR_MIX_FUNCTION(name)                                                  \
  mixer.name = reinterpret_cast<decltype(&Mix_##name)>(dlsym(library, "Mix_" #name)); \
  if (!mixer.name) {                                                                  \
    log::error("Audio: %s has no Mix_" #name "; sounds are silent", MIXER_LIBRARY);   \
    return nullptr;                                                                   \
  }
    TRESSMOOR_MIX_FUNCTIONS
#undef TRESSMOOR_MIX_FUNCTION
    return &mixer;
  }();
  return loaded;
}

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
  if (!loadSdl()) {
    log::error("Audio: no SDL; sounds are silent");
    return nullptr;
  }
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  // An SDL thread, so SDL frees what it keeps per thread (its error text) when the thread ends.
  backend->_thread = sdl().CreateThread(
      [](void* self) {
        static_cast<SdlAudioBackend*>(self)->work();
        return 0;
      },
      "tressmoor audio", backend.get());
  if (!backend->_thread) {
    log::error("Audio: cannot start the audio thread (%s); sounds are silent", sdl().GetError());
    return nullptr;
  }
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _quitting = true;
    _queue.clear();
  }
  _changed.notify_all();
  if (_thread) sdl().WaitThread(static_cast<SDL_Thread*>(_thread), nullptr);
  if (_device != Device::Open) return;
  mix()->HaltChannel(-1);
  for (auto& [path, loaded] : _chunks) {
    if (loaded.chunk) mix()->FreeChunk(loaded.chunk);
  }
  for (auto& [path, chunk] : _results) {
    if (chunk) mix()->FreeChunk(chunk);
  }
  _chunks.clear();
  _results.clear();
  mix()->CloseAudio();
  mix()->Quit();
  sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Starts SDL audio and the mixer on the device; false, with one log line, when either cannot start.
bool startMixer(int* frequency, int* channels, int* bytesPerSample) {
  if (!mix()) return false;
  if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::error("Audio: cannot start SDL audio (%s); sounds are silent", sdl().GetError());
    return false;
  }
  if ((mix()->Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    log::warn("Audio: the mixer has no MP3 decoder (%s)", sdl().GetError());
  }
  if (mix()->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::error("Audio: cannot open the audio device (%s); sounds are silent", sdl().GetError());
    mix()->Quit();
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mix()->AllocateChannels(SdlAudioBackend::CHANNELS);
  Uint16 format = 0;
  if (mix()->QuerySpec(frequency, &format, channels) != 0) *bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  return true;
}

}  // namespace

void SdlAudioBackend::openDevice() {
  int frequency = 44100, channels = 2, bytesPerSample = 2;
  const Device device = startMixer(&frequency, &channels, &bytesPerSample) ? Device::Open : Device::Failed;
  std::lock_guard<std::mutex> lock(_mutex);
  _frequency = frequency;
  _outputChannels = channels;
  _bytesPerSample = bytesPerSample;
  _device = device;
  _changed.notify_all();
}

void SdlAudioBackend::work() {
  openDevice();
  std::unique_lock<std::mutex> lock(_mutex);
  for (;;) {
    _changed.wait(lock, [this] { return _quitting || !_queue.empty(); });
    if (_quitting) return;
    Job job = std::move(_queue.front());
    _queue.pop_front();
    const bool open = _device == Device::Open;
    lock.unlock();
    Mix_Chunk* chunk = nullptr;
    if (open) {
      SDL_RWops* in = sdl().RWFromConstMem(job.bytes.data(), int(job.bytes.size()));
      chunk = in ? mix()->LoadWAV_RW(in, 1) : nullptr;
      if (!chunk) {
        log::warnOnce("sdl-audio:" + job.fullPath, "Audio: cannot decode %s (%s)", job.fullPath.c_str(),
                      sdl().GetError());
      }
    }
    lock.lock();
    _results[job.fullPath] = chunk;
    _changed.notify_all();
  }
}

bool SdlAudioBackend::waitUntilOpen() {
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [this] { return _device != Device::Opening; });
  return _device == Device::Open;
}

void SdlAudioBackend::finishDecode(const std::string& fullPath, Loaded& loaded) {
  if (loaded.decoded) return;
  std::unique_lock<std::mutex> lock(_mutex);
  _changed.wait(lock, [&] { return _results.count(fullPath) > 0; });
  auto result = _results.find(fullPath);
  loaded.chunk = result->second;
  loaded.decoded = true;
  _results.erase(result);
  const double bytesPerSecond = static_cast<double>(_frequency) * _outputChannels * _bytesPerSample;
  if (loaded.chunk && bytesPerSecond > 0) loaded.duration = static_cast<float>(loaded.chunk->alen / bytesPerSecond);
}

bool SdlAudioBackend::load(const std::string& fullPath, float* durationSeconds) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
    if (bytes.empty()) {
      log::warnOnce("sdl-audio:" + fullPath, "Audio: cannot read %s", fullPath.c_str());
      return false;
    }
    const AudioFileInfo info = inspectAudioFile(bytes.data(), bytes.size());
    Loaded loaded;
    loaded.duration = info.duration;
    it = _chunks.emplace(fullPath, loaded).first;
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _queue.push_back(Job{fullPath, std::move(bytes)});
    }
    _changed.notify_all();
    if (info.format == AudioFormat::Unknown) {
      // The headers say nothing (another format, or not a sound): only the decoder can tell.
      finishDecode(fullPath, it->second);
      if (!it->second.chunk) {
        _chunks.erase(it);
        return false;
      }
    }
  }
  *durationSeconds = it->second.duration;
  return true;
}

void SdlAudioBackend::unload(const std::string& fullPath) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) return;
  if (!it->second.decoded) {
    // Still queued: drop the job; being decoded: wait for it, then free it.
    std::unique_lock<std::mutex> lock(_mutex);
    auto queued = std::find_if(_queue.begin(), _queue.end(), [&](const Job& job) { return job.fullPath == fullPath; });
    if (queued != _queue.end()) {
      _queue.erase(queued);
      lock.unlock();
      _chunks.erase(it);
      return;
    }
    lock.unlock();
    finishDecode(fullPath, it->second);
  }
  // A chunk must not be freed while a channel still plays it.
  for (auto p = _playing.begin(); p != _playing.end();) {
    if (*p->second.fullPath == fullPath) {
      mix()->HaltChannel(p->second.channel);
      p = erasePlaying(p);
    } else {
      ++p;
    }
  }
  if (it->second.chunk) mix()->FreeChunk(it->second.chunk);
  _chunks.erase(it);
}

bool SdlAudioBackend::play(int id, const std::string& fullPath, bool loop, float volume) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) {
    log::warnOnce("sdl-audio-unloaded:" + fullPath, "Audio: %s was not loaded; not played", fullPath.c_str());
    return false;
  }
  finishDecode(fullPath, it->second);
  // Not decoded: the device did not open or the file does not decode, each said once when it happened.
  if (!it->second.chunk) return false;
  // Free the channels of sounds that ended, so a new sound never shares a channel with a stale id.
  collectFinished(&_pendingFinished);
  int channel = mix()->PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
  if (channel < 0) {
    if (!_channelsFull) log::warn("Audio: no free channel for %s (%s)", fullPath.c_str(), sdl().GetError());
    _channelsFull = true;
    return false;
  }
  _channelsFull = false;
  // A sound that ended between the collection and the start gave its channel away: it is finished.
  for (auto p = _playing.begin(); p != _playing.end();) {
    if (p->second.channel == channel) {
      _pendingFinished.push_back(p->first);
      p = erasePlaying(p);
    } else {
      ++p;
    }
  }
  mix()->Volume(channel, mixVolume(volume));
  Playing playing;
  playing.channel = channel;
  playing.fullPath = &it->first;
  playing.duration = it->second.duration;
  playing.loop = loop;
  playing.startedLooping = loop;
  playing.startedMs = sdl().GetTicks64();
  auto existing = _playing.find(id);
  if (existing != _playing.end()) {
    existing->second = playing;
  } else if (_spare.empty()) {
    _playing.emplace(id, playing);
  } else {
    PlayingMap::node_type node = std::move(_spare.back());
    _spare.pop_back();
    node.key() = id;
    node.mapped() = playing;
    _playing.insert(std::move(node));
  }
  return true;
}

SdlAudioBackend::PlayingMap::iterator SdlAudioBackend::erasePlaying(PlayingMap::iterator it) {
  auto next = std::next(it);
  PlayingMap::node_type node = _playing.extract(it);
  if (_spare.size() < SPARE_PLAYING) {
    if (_spare.capacity() == 0) _spare.reserve(SPARE_PLAYING);
    _spare.push_back(std::move(node));
  }
  return next;
}

void SdlAudioBackend::stop(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end()) return;
  int channel = it->second.channel;
  erasePlaying(it);
  mix()->HaltChannel(channel);
}

void SdlAudioBackend::pause(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end() || it->second.paused) return;
  mix()->Pause(it->second.channel);
  it->second.paused = true;
  it->second.pausedAtMs = sdl().GetTicks64();
}

void SdlAudioBackend::resume(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end() || !it->second.paused) return;
  mix()->Resume(it->second.channel);
  it->second.paused = false;
  it->second.startedMs += sdl().GetTicks64() - it->second.pausedAtMs;
}

void SdlAudioBackend::setVolume(int id, float volume) {
  auto it = _playing.find(id);
  if (it != _playing.end()) mix()->Volume(it->second.channel, mixVolume(volume));
}

void SdlAudioBackend::setLoop(int id, bool loop) {
  // The mixer fixes the loop count when a channel starts. A looping sound told to stop looping is given an expiry
  // at the end of its current pass (the mixer moves the expiry along while the channel is paused); told to loop
  // again before that, the expiry is dropped. A sound started once cannot be made to loop.
  auto it = _playing.find(id);
  if (it == _playing.end()) return;
  Playing& p = it->second;
  if (!p.startedLooping) return;
  p.loop = loop;
  if (loop) {
    mix()->ExpireChannel(p.channel, 0);
    return;
  }
  const uint64_t now = p.paused ? p.pausedAtMs : sdl().GetTicks64();
  const double elapsed = static_cast<double>(now - p.startedMs) / 1000.0;
  const double left = p.duration > 0 ? p.duration - std::fmod(elapsed, static_cast<double>(p.duration)) : 0.0;
  mix()->ExpireChannel(p.channel, std::max(1, static_cast<int>(std::lround(left * 1000.0))));
}

float SdlAudioBackend::getCurrentTime(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end()) return 0;
  const Playing& p = it->second;
  uint64_t now = p.paused ? p.pausedAtMs : sdl().GetTicks64();
  float seconds = static_cast<float>(now - p.startedMs) / 1000.0f;
  if (p.duration > 0) seconds = std::fmod(seconds, p.duration);
  return seconds;
}

void SdlAudioBackend::collectFinished(std::vector<int>* finished) {
  for (auto it = _playing.begin(); it != _playing.end();) {
    if (!it->second.paused && mix()->Playing(it->second.channel) == 0) {
      finished->push_back(it->first);
      it = erasePlaying(it);
    } else {
      ++it;
    }
  }
}

void SdlAudioBackend::update(float, std::vector<int>* finished) {
  finished->insert(finished->end(), _pendingFinished.begin(), _pendingFinished.end());
  _pendingFinished.clear();
  collectFinished(finished);
}

}  // namespace engine
