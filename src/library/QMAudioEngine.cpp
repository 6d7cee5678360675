/*
 * Routes sound calls to the engine and remembers which paths were played as effects and which one
 * is the music. That memory lets a mute switch reach sounds already playing: it looks up the live
 * ids of the remembered paths and sets their volume to 0 or 1. The switches are written to the
 * key-value store when set and read back by init. playEffect and the music calls do nothing until
 * getInstance has created the shared object.
 */
#include "library/QMAudioEngine.h"

#include <algorithm>
#include <utility>

#include "engine/storage/KeyValueStore.h"

namespace {

// Null before the first getInstance and again after destroyInstance, which also drops the mute
// flags and the remembered paths held by the object.
QMAudioEngine* instance = nullptr;

using Base = engine::AudioEngine;

// The engine's live list: setting a volume, pausing or resuming leaves it as it is.
const std::vector<int>& playingIds(std::string_view path) { return Base::playingAudioIds(path); }

// Stopping an id removes it from the engine's list, so the oldest is stopped until none is left (no copy of
// the list is made); the count bounds the loop should an id ever stay listed.
void stopEvery(std::string_view path) {
  const std::vector<int>& ids = playingIds(path);
  // A range-for would hold iterators into a vector that stop is shrinking; front() is looked up
  // afresh on each turn.
  for (size_t left = ids.size(); left > 0 && !ids.empty(); --left) Base::stop(ids.front());
}

void setVolumeOfPath(const std::string& path, float volume) {
  for (int id : playingIds(path)) Base::setVolume(id, volume);
}

QMAudioEngine::PlayingSound describe(int id, std::string path) {
  return {std::move(path), Base::getVolume(id), Base::isLoop(id), Base::getState(id) == Base::AudioState::PAUSED};
}

}  // namespace

QMAudioEngine* QMAudioEngine::getInstance() {
  if (!instance) instance = new QMAudioEngine();
  return instance;
}

void QMAudioEngine::destroyInstance() {
  delete instance;
  instance = nullptr;
}

bool QMAudioEngine::hasInstance() { return instance != nullptr; }

void QMAudioEngine::init() {
  auto* store = engine::KeyValueStore::getInstance();
  // Using the setters applies the switch to sounds already playing as well, at the cost of storing
  // back the value just read.
  setEffectMute(store->getBool(KEY_EFFECT_MUTE, false));
  setBGMMute(store->getBool(KEY_BGM_MUTE, false));
}

void QMAudioEngine::setEffectMute(bool mute) {
  effectMute = mute;
  auto* store = engine::KeyValueStore::getInstance();
  store->setBool(KEY_EFFECT_MUTE, mute);
  store->flush();
  // Volume is set by path, so an instance of the same file started through play2d at 0.4 is
  // changed too, to 0 or to 1. A remembered path with nothing playing has no ids and is passed
  // over.
  for (const auto& path : effectPaths) setVolumeOfPath(path, getVolume(mute));
}

void QMAudioEngine::setBGMMute(bool mute) {
  bgmMute = mute;
  auto* store = engine::KeyValueStore::getInstance();
  store->setBool(KEY_BGM_MUTE, mute);
  store->flush();
  if (!bgmPath.empty()) setVolumeOfPath(bgmPath, getVolume(mute));
}

void QMAudioEngine::setMute(bool mute) {
  setEffectMute(mute);
  setBGMMute(mute);
}

int QMAudioEngine::playEffect(const std::string& path, bool loop) { return playEffectOf(path, loop); }

int QMAudioEngine::playEffect(const char* path, bool loop) {
  return playEffectOf(path ? std::string_view(path) : std::string_view(), loop);
}

int QMAudioEngine::playEffectOf(std::string_view path, bool loop) {
  if (path.empty() || !instance) return Base::INVALID_AUDIO_ID;
  auto& paths = instance->effectPaths;
  // Each path is recorded once, before it plays, so that a later mute change finds it. The search
  // compares the view with the stored strings and builds a string just for a path not seen before.
  if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.emplace_back(path);
  return Base::play2d(path, loop, getVolume(instance->effectMute));
}

int QMAudioEngine::playBGM(const std::string& path, bool loop) {
  if (path.empty() || !instance) return Base::INVALID_AUDIO_ID;
  // A paused track is still listed, so asking for it again returns its id and leaves it paused.
  // The loop argument has no effect on a track that is kept.
  if (path == instance->bgmPath) {
    const std::vector<int>& ids = playingIds(path);
    // The track is still playing: keep it. When it has ended (a track played without looping), start it again
    // so the scene that asked for it has music.
    if (!ids.empty()) return ids.front();
  } else if (!instance->bgmPath.empty()) {
    // The old track is stopped while bgmPath still names it; once the path is overwritten, stopBGM
    // and the music mute switch can no longer reach it.
    stopEvery(instance->bgmPath);
    instance->bgmPath.clear();
  }
  instance->bgmPath = path;
  return Base::play2d(path, loop, getVolume(instance->bgmMute));
}

void QMAudioEngine::stopBGM() {
  if (!instance || instance->bgmPath.empty()) return;
  stopEvery(instance->bgmPath);
  // With the path forgotten, resumeBGM has nothing to resume, and a later playBGM of the same file
  // starts it afresh.
  instance->bgmPath.clear();
}

void QMAudioEngine::pauseBGM() {
  if (!instance || instance->bgmPath.empty()) return;
  for (int id : playingIds(instance->bgmPath)) Base::pause(id);
}

void QMAudioEngine::resumeBGM() {
  if (!instance || instance->bgmPath.empty()) return;
  for (int id : playingIds(instance->bgmPath)) Base::resume(id);
}

void QMAudioEngine::stop(const std::string& path) { stopEvery(path); }

void QMAudioEngine::stop(const char* path) { stopEvery(path ? std::string_view(path) : std::string_view()); }

void QMAudioEngine::pause(const std::string& path) {
  for (int id : playingIds(path)) Base::pause(id);
}

void QMAudioEngine::resume(const std::string& path) {
  for (int id : playingIds(path)) Base::resume(id);
}

void QMAudioEngine::pauseAll() {
  // Just pauseAll and resumeAll write this flag; pausing the music or a single path leaves
  // isPaused as it was. The engine is paused even without an instance.
  if (instance) instance->paused = true;
  Base::pauseAll();
}

void QMAudioEngine::resumeAll() {
  if (instance) instance->paused = false;
  Base::resumeAll();
}

int QMAudioEngine::play2d(const std::string& path, bool loop, float volume) {
  if (path.empty()) return Base::INVALID_AUDIO_ID;
  return Base::play2d(path, loop, volume);
}

std::vector<int> QMAudioEngine::getAudioId(const std::string& path) { return playingIds(path); }

double QMAudioEngine::getDuration(const std::string& path) {
  const std::vector<int>& ids = playingIds(path);
  return ids.empty() ? 0.0 : static_cast<double>(Base::getDuration(ids.front()));
}

double QMAudioEngine::getDuration(int audioId) { return static_cast<double>(Base::getDuration(audioId)); }

void QMAudioEngine::setOnFinishedListener(int audioId, const std::function<void(int, const std::string&)>& callback) {
  Base::setFinishCallback(audioId, callback);
}

// Without an instance nothing counts as muted, so full volume is reported.
float QMAudioEngine::getEffectVolume() { return instance ? getVolume(instance->effectMute) : 1.0f; }

float QMAudioEngine::getBGMVolume() { return instance ? getVolume(instance->bgmMute) : 1.0f; }

std::vector<QMAudioEngine::PlayingSound> QMAudioEngine::getPlayingEffects() {
  std::vector<PlayingSound> effects;
  if (!instance) return effects;
  const auto& paths = instance->effectPaths;
  // Walking all the ids and filtering by path keeps the engine's order across different effects;
  // asking path by path would group the result by file.
  for (int id : Base::getAllAudioIds()) {
    std::string path = Base::getPath(id);
    if (std::find(paths.begin(), paths.end(), path) != paths.end()) effects.push_back(describe(id, std::move(path)));
  }
  return effects;
}

std::optional<QMAudioEngine::PlayingSound> QMAudioEngine::getPlayingBGM() {
  if (!instance || instance->bgmPath.empty()) return std::nullopt;
  const std::vector<int>& ids = playingIds(instance->bgmPath);
  if (ids.empty()) return std::nullopt;
  return describe(ids.front(), instance->bgmPath);
}
