#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

namespace {

int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::error("Audio: cannot start SDL audio (%s); sounds are silent", SDL_GetError());
    return nullptr;
  }
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    log::warn("Audio: the mixer has no MP3 decoder (%s)", Mix_GetError());
  }
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::error("Audio: cannot open the audio device (%s); sounds are silent", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(CHANNELS);
  std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
  Uint16 format = 0;
  if (Mix_QuerySpec(&backend->_frequency, &format, &backend->_outputChannels) != 0) {
    backend->_bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
  }
  return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
  Mix_HaltChannel(-1);
  for (auto& [path, loaded] : _chunks) Mix_FreeChunk(loaded.chunk);
  _chunks.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::load(const std::string& fullPath, float* durationSeconds) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) {
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) {
      log::warnOnce("sdl-audio:" + fullPath, "Audio: cannot decode %s (%s)", fullPath.c_str(), Mix_GetError());
      return false;
    }
    Loaded loaded;
    loaded.chunk = chunk;
    double bytesPerSecond = static_cast<double>(_frequency) * _outputChannels * _bytesPerSample;
    loaded.duration = bytesPerSecond > 0 ? static_cast<float>(chunk->alen / bytesPerSecond) : -1.0f;
    it = _chunks.emplace(fullPath, loaded).first;
  }
  *durationSeconds = it->second.duration;
  return true;
}

void SdlAudioBackend::unload(const std::string& fullPath) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) return;
  // A chunk must not be freed while a channel still plays it.
  for (auto p = _playing.begin(); p != _playing.end();) {
    if (*p->second.fullPath == fullPath) {
      Mix_HaltChannel(p->second.channel);
      p = erasePlaying(p);
    } else {
      ++p;
    }
  }
  Mix_FreeChunk(it->second.chunk);
  _chunks.erase(it);
}

bool SdlAudioBackend::play(int id, const std::string& fullPath, bool loop, float volume) {
  auto it = _chunks.find(fullPath);
  if (it == _chunks.end()) return false;
  // Free the channels of sounds that ended, so a new sound never shares a channel with a stale id.
  collectFinished(&_pendingFinished);
  int channel = Mix_PlayChannel(-1, it->second.chunk, loop ? -1 : 0);
  if (channel < 0) {
    log::warn("Audio: no free channel for %s (%s)", fullPath.c_str(), Mix_GetError());
    return false;
  }
  // A sound that ended between the collection and the start gave its channel away: it is finished.
  for (auto p = _playing.begin(); p != _playing.end();) {
    if (p->second.channel == channel) {
      _pendingFinished.push_back(p->first);
      p = erasePlaying(p);
    } else {
      ++p;
    }
  }
  Mix_Volume(channel, mixVolume(volume));
  Playing playing;
  playing.channel = channel;
  playing.fullPath = &it->first;
  playing.duration = it->second.duration;
  playing.loop = loop;
  playing.startedLooping = loop;
  playing.startedMs = SDL_GetTicks64();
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
  Mix_HaltChannel(channel);
}

void SdlAudioBackend::pause(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end() || it->second.paused) return;
  Mix_Pause(it->second.channel);
  it->second.paused = true;
  it->second.pausedAtMs = SDL_GetTicks64();
}

void SdlAudioBackend::resume(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end() || !it->second.paused) return;
  Mix_Resume(it->second.channel);
  it->second.paused = false;
  it->second.startedMs += SDL_GetTicks64() - it->second.pausedAtMs;
}

void SdlAudioBackend::setVolume(int id, float volume) {
  auto it = _playing.find(id);
  if (it != _playing.end()) Mix_Volume(it->second.channel, mixVolume(volume));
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
    Mix_ExpireChannel(p.channel, 0);
    return;
  }
  const uint64_t now = p.paused ? p.pausedAtMs : SDL_GetTicks64();
  const double elapsed = static_cast<double>(now - p.startedMs) / 1000.0;
  const double left = p.duration > 0 ? p.duration - std::fmod(elapsed, static_cast<double>(p.duration)) : 0.0;
  Mix_ExpireChannel(p.channel, std::max(1, static_cast<int>(std::lround(left * 1000.0))));
}

float SdlAudioBackend::getCurrentTime(int id) {
  auto it = _playing.find(id);
  if (it == _playing.end()) return 0;
  const Playing& p = it->second;
  uint64_t now = p.paused ? p.pausedAtMs : SDL_GetTicks64();
  float seconds = static_cast<float>(now - p.startedMs) / 1000.0f;
  if (p.duration > 0) seconds = std::fmod(seconds, p.duration);
  return seconds;
}

void SdlAudioBackend::collectFinished(std::vector<int>* finished) {
  for (auto it = _playing.begin(); it != _playing.end();) {
    if (!it->second.paused && Mix_Playing(it->second.channel) == 0) {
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
