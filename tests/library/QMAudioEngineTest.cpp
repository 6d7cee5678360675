// The audio engine: mute switches that never stop a sound, the current music track, and the persisted switches.

#include "ShellFixture.h"

#include <cstring>
#include <fstream>

#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"

using shell_test::ShellTest;

namespace {

class AudioEngineTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    effect = folder.file("effect.wav");
    music = folder.file("music.wav");
    other = folder.file("other.wav");
    audio_test::writeSilentWav(effect, 0.5f);
    audio_test::writeSilentWav(music, 2.0f);
    audio_test::writeSilentWav(other, 1.0f);
    QMAudioEngine::getInstance()->init();
  }
  void TearDown() override {
    engine::AudioEngine::stopAll();
    ShellTest::TearDown();
  }
  static float volumeOf(int id) { return engine::AudioEngine::getVolume(id); }

  std::string effect, music, other;
};

TEST_F(AudioEngineTest, MutedEffectsStillPlayAtVolumeZero) {
  QMAudioEngine::getInstance()->setEffectMute(true);
  const int id = QMAudioEngine::playEffect(effect, true);
  ASSERT_NE(id, engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(volumeOf(id), 0.0f);
  QMAudioEngine::getInstance()->setEffectMute(false);   // the looping instance comes up at once
  EXPECT_EQ(volumeOf(id), 1.0f);
  QMAudioEngine::getInstance()->setEffectMute(true);
  EXPECT_EQ(volumeOf(id), 0.0f);
  EXPECT_EQ(QMAudioEngine::getEffectVolume(), 0.0f);
}

TEST_F(AudioEngineTest, MusicMuteOnlyTouchesTheCurrentTrack) {
  const int effectId = QMAudioEngine::playEffect(effect, true);
  const int bgm = QMAudioEngine::playBGM(music, true);
  QMAudioEngine::getInstance()->setBGMMute(true);
  EXPECT_EQ(volumeOf(bgm), 0.0f);
  EXPECT_EQ(volumeOf(effectId), 1.0f);
  // A new track starts muted too.
  const int next = QMAudioEngine::playBGM(other, true);
  EXPECT_EQ(volumeOf(next), 0.0f);
}

TEST_F(AudioEngineTest, CurrentTrackIsNotRestarted) {
  const int first = QMAudioEngine::playBGM(music, true);
  ASSERT_NE(first, engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::playBGM(music, true), first);
  EXPECT_EQ(QMAudioEngine::getAudioId(music).size(), 1u);
}

TEST_F(AudioEngineTest, DifferentTrackStopsEveryInstanceOfTheOld) {
  QMAudioEngine::playBGM(music, true);
  QMAudioEngine::play2d(music, true, 1.0f);   // a second instance of the same file
  EXPECT_EQ(QMAudioEngine::getAudioId(music).size(), 2u);
  QMAudioEngine::playBGM(other, true);
  EXPECT_TRUE(QMAudioEngine::getAudioId(music).empty());
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), other);
}

TEST_F(AudioEngineTest, StopThenPlayStartsAgain) {
  const int first = QMAudioEngine::playBGM(music, true);
  QMAudioEngine::stopBGM();
  EXPECT_TRUE(QMAudioEngine::getAudioId(music).empty());
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), "");
  const int second = QMAudioEngine::playBGM(music, true);
  EXPECT_NE(second, engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_NE(second, first);
}

TEST_F(AudioEngineTest, EndedTrackIsStartedAgainWhenAskedFor) {
  QMAudioEngine::playBGM(other, false);
  advance(1.5f);   // the one-second track has ended
  EXPECT_TRUE(QMAudioEngine::getAudioId(other).empty());
  EXPECT_NE(QMAudioEngine::playBGM(other, false), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::getAudioId(other).size(), 1u);
}

TEST_F(AudioEngineTest, EmptyPathsPlayNothing) {
  EXPECT_EQ(QMAudioEngine::playEffect(""), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::playBGM("", true), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::play2d("", false, 1), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), "");
}

TEST_F(AudioEngineTest, Durations) {
  EXPECT_EQ(QMAudioEngine::getDuration(music), 0.0);   // not playing
  const int id = QMAudioEngine::playBGM(music, true);
  EXPECT_NEAR(QMAudioEngine::getDuration(music), 2.0, 0.01);
  EXPECT_NEAR(QMAudioEngine::getDuration(id), 2.0, 0.01);
}

TEST_F(AudioEngineTest, SwitchesPersistAndPauseAllIsTracked) {
  QMAudioEngine::getInstance()->setMute(true);
  EXPECT_TRUE(store()->getBool(QMAudioEngine::KEY_EFFECT_MUTE));
  EXPECT_TRUE(store()->getBool(QMAudioEngine::KEY_BGM_MUTE));
  QMAudioEngine::destroyInstance();
  QMAudioEngine::getInstance()->init();
  EXPECT_TRUE(QMAudioEngine::getInstance()->isEffectMute());
  EXPECT_TRUE(QMAudioEngine::getInstance()->isBGMMute());
  QMAudioEngine::pauseAll();
  EXPECT_TRUE(QMAudioEngine::getInstance()->isPaused());
  QMAudioEngine::resumeAll();
  EXPECT_FALSE(QMAudioEngine::getInstance()->isPaused());
}

}  // namespace
