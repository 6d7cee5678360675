#pragma once
// The game's single entry point for sound: the engine's audio engine plus persisted mute switches for music and
// effects and one current music track. Muting never stops a sound: it plays at volume 0.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioEngine.h"

class QMAudioEngine : public engine::AudioEngine {
public:
  static constexpr const char* KEY_EFFECT_MUTE = "QUELMAR_EFFECT_MUTE";
  static constexpr const char* KEY_BGM_MUTE = "QUELMAR_BGM_MUTE";

  // One instance as the engine plays it: the path it was started with, its volume now, its loop flag, and
  // whether it is paused.
  struct PlayingSound {
    std::string path;
    float volume = 0;
    bool loop = false;
    bool paused = false;

    bool operator==(const PlayingSound&) const = default;
  };

  static QMAudioEngine* getInstance();
  static void destroyInstance();
  // Whether the instance exists (never creates it).
  static bool hasInstance();

  // Applies the stored switches.
  void init();
  void setEffectMute(bool mute);
  void setBGMMute(bool mute);
  // Both, effects first.
  void setMute(bool mute);
  virtual bool isEffectMute() const { return effectMute; }
  virtual bool isBGMMute() const { return bgmMute; }
  virtual bool isPaused() const { return paused; }
  const std::string& getBGMPath() const { return bgmPath; }

  // The static operations act on the existing instance; without one they play nothing.
  static int playEffect(const std::string& path, bool loop = false);
  // For names held as C strings (the game's constants): no string is built per call; nullptr plays nothing.
  static int playEffect(const char* path, bool loop = false);
  // The current track is not restarted while it plays; a different file stops every instance of the old one.
  static int playBGM(const std::string& path, bool loop = true);
  static void stopBGM();
  static void pauseBGM();
  static void resumeBGM();
  static void stop(const std::string& path);
  static void stop(const char* path);
  static void pause(const std::string& path);
  static void resume(const std::string& path);
  static void pauseAll();
  static void resumeAll();
  // Plays at the given volume, ignoring the mute switches.
  static int play2d(const std::string& path, bool loop, float volume);
  static std::vector<int> getAudioId(const std::string& path);
  // Duration of the first playing id of the path; 0 when none plays.
  static double getDuration(const std::string& path);
  static double getDuration(int audioId);
  static void setOnFinishedListener(int audioId, const std::function<void(int, const std::string&)>& callback);
  static float getEffectVolume();
  static float getBGMVolume();
  static float getVolume(bool mute) { return mute ? 0.0f : 1.0f; }

  // Read-only views of what plays, asked of the engine (for diagnostics; they allocate). The effects: every
  // playing or paused instance of a path played through playEffect, oldest first; empty without an instance.
  static std::vector<PlayingSound> getPlayingEffects();
  // The current track's oldest playing or paused instance; none when no music plays.
  static std::optional<PlayingSound> getPlayingBGM();

private:
  QMAudioEngine() = default;
  static int playEffectOf(std::string_view path, bool loop);

  virtual ~QMAudioEngine() = default;

  bool effectMute = false;
  bool bgmMute = false;
  bool paused = false;
  std::vector<std::string> effectPaths;  // every distinct effect played, in first-play order
  std::string bgmPath;
};
