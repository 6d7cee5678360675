/*
 * Routes each sound id to one of two players: the browser, through the tressmoor_web_audio_*
 * calls, or the silent backend, which only keeps time. play() makes the choice and records it by
 * putting the id in _playing or _silentIds, never in both; the other per-id calls look there to
 * find whom to ask. A path has to pass load() before play() accepts it. update() gathers the ends
 * from both sides and drops their ids, which frees the channels.
 */
#include "engine/audio/web/WebAudioBackend.h"

#include <algorithm>

#include "engine/audio/AudioFileInfo.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

// The browser's half: engine/audio/web/WebAudio.js.
extern "C" {
int tressmoor_web_audio_available();
int tressmoor_web_audio_unlocked();
int tressmoor_web_audio_load(const char* path, const void* data, int size);
void tressmoor_web_audio_unload(const char* path);
int tressmoor_web_audio_play(int id, const char* path, int loop, float volume);
void tressmoor_web_audio_stop(int id);
void tressmoor_web_audio_pause(int id);
void tressmoor_web_audio_resume(int id);
void tressmoor_web_audio_set_volume(int id, float volume);
void tressmoor_web_audio_set_loop(int id, int loop);
double tressmoor_web_audio_current_time(int id);
int tressmoor_web_audio_take_finished(int* out, int capacity);
void tressmoor_web_audio_expose();
}

namespace engine {

std::unique_ptr<WebAudioBackend> WebAudioBackend::create() {
  if (!tressmoor_web_audio_available()) {
    log::error("Audio: the browser gives no Web Audio; sounds are silent");
    return nullptr;
  }
  tressmoor_web_audio_expose();
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

bool WebAudioBackend::load(const std::string& fullPath, float* durationSeconds) {
  // The silent twin keeps the playing time from the headers (and refuses what is neither WAV nor MP3).
  if (!_silent.load(fullPath, durationSeconds)) return false;
  // A repeated load stops here, once the silent twin has answered for the duration, so the file is
  // not read or handed over again.
  if (_loaded.count(fullPath)) return true;
  const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
  if (bytes.empty() || !tressmoor_web_audio_load(fullPath.c_str(), bytes.data(), int(bytes.size()))) {
    log::warnOnce("web-audio:" + fullPath, "Audio: cannot hand %s to the browser's decoder", fullPath.c_str());
    // Undone so that a refused file stays on neither side.
    _silent.unload(fullPath);
    return false;
  }
  _loaded.insert(fullPath);
  return true;
}

void WebAudioBackend::unload(const std::string& fullPath) {
  if (!_loaded.erase(fullPath)) return;
  tressmoor_web_audio_unload(fullPath.c_str());
  _silent.unload(fullPath);
}

bool WebAudioBackend::play(int id, const std::string& fullPath, bool loop, float volume) {
  if (!_loaded.count(fullPath)) return false;
  // An id that already holds a channel may restart even when all are taken; only a new id is
  // refused.
  const bool known = _playing.count(id) || _silentIds.count(id);
  if (!known && _playing.size() + _silentIds.size() >= CHANNELS) {
    log::warn("Audio: no free channel for %s (%zu sounds play)", fullPath.c_str(), _playing.size() + _silentIds.size());
    return false;
  }
  // Clears the id from both sets, since an effect that began silently may be replayed in the
  // browser after the unlock.
  stop(id);
  if (!loop && !tressmoor_web_audio_unlocked()) {
    // Before the first gesture an effect is heard by nobody: it passes silently, for its playing time.
    if (!_silent.play(id, fullPath, loop, volume)) return false;
    _silentIds.insert(id);
    return true;
  }
  if (!tressmoor_web_audio_play(id, fullPath.c_str(), loop ? 1 : 0, volume)) return false;
  _playing.insert(id);
  return true;
}

void WebAudioBackend::stop(int id) {
  if (_silentIds.erase(id)) _silent.stop(id);
  if (_playing.erase(id)) tressmoor_web_audio_stop(id);
}

void WebAudioBackend::pause(int id) {
  if (isSilent(id)) _silent.pause(id);
  else if (_playing.count(id)) tressmoor_web_audio_pause(id);
}

void WebAudioBackend::resume(int id) {
  if (isSilent(id)) _silent.resume(id);
  else if (_playing.count(id)) tressmoor_web_audio_resume(id);
}

void WebAudioBackend::setVolume(int id, float volume) {
  // The browser gets 1.5 as 1 and -0.2 as 0.
  if (isSilent(id)) _silent.setVolume(id, volume);
  else if (_playing.count(id)) tressmoor_web_audio_set_volume(id, std::clamp(volume, 0.0f, 1.0f));
}

void WebAudioBackend::setLoop(int id, bool loop) {
  if (isSilent(id)) _silent.setLoop(id, loop);
  else if (_playing.count(id)) tressmoor_web_audio_set_loop(id, loop ? 1 : 0);
}

float WebAudioBackend::getCurrentTime(int id) {
  if (isSilent(id)) return _silent.getCurrentTime(id);
  return _playing.count(id) ? float(tressmoor_web_audio_current_time(id)) : 0.0f;
}

void WebAudioBackend::update(float dt, std::vector<int>* finished) {
  _finished.clear();
  _silent.update(dt, &_finished);
  for (int id : _finished) _silentIds.erase(id);
  finished->insert(finished->end(), _finished.begin(), _finished.end());
  int ids[CHANNELS];
  // Asks again until nothing is left, so more ends than the array holds still arrive in this
  // frame.
  for (int count; (count = tressmoor_web_audio_take_finished(ids, int(CHANNELS))) > 0;) {
    for (int i = 0; i < count; ++i) {
      // An id that stop() has already removed is not reported as finished.
      if (_playing.erase(ids[i])) finished->push_back(ids[i]);
    }
  }
}

}  // namespace engine
