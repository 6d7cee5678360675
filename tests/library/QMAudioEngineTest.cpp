// The audio engine: mute switches that never stop a sound, the current music track, and the persisted switches.

#include "ShellFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/audio/sdl/SdlAudioBackend.h"

using shell_test::ShellTest;

// Plays short silent WAV files through the static audio calls, then reads volumes, ids and
// reported sounds back to check muting, track changes and saved switches. The audio engine and its
// backend are shared by the whole process, so each test starts from a fresh init and ends by
// stopping every sound. One test swaps the backend and runs the same requests against each. This
// printer lets a failed comparison show a sound's path, volume and flags.
void PrintTo(const QMAudioEngine::PlayingSound& sound, std::ostream* out) {
  *out << "{" << sound.path << ", volume " << sound.volume << (sound.loop ? ", loop" : "")
       << (sound.paused ? ", paused" : "") << "}";
}

namespace {

class AudioEngineTest : public ShellTest {
protected:
  // The base set-up runs first because the files go into its folder. Tests rely on the lengths:
  // 0.5 s for the effect, 2 s for the music and 1 s for the other track.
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
  // Sounds are stopped before the base fixture takes down what they were started on.
  void TearDown() override {
    engine::AudioEngine::stopAll();
    ShellTest::TearDown();
  }
  static float volumeOf(int id) { return engine::AudioEngine::getVolume(id); }

  std::string effect, music, other;
};

TEST_F(AudioEngineTest, MutedEffectsStillPlayAtVolumeZero) {
  QMAudioEngine::getInstance()->setEffectMute(true);
  // It loops so that the same instance is still playing when the switch is turned off and on again
  // below.
  const int id = QMAudioEngine::playEffect(effect, true);
  ASSERT_NE(id, engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(volumeOf(id), 0.0f);
  QMAudioEngine::getInstance()->setEffectMute(false);  // the looping instance comes up at once
  EXPECT_EQ(volumeOf(id), 1.0f);
  QMAudioEngine::getInstance()->setEffectMute(true);
  EXPECT_EQ(volumeOf(id), 0.0f);
  // The reported effect volume follows the switch too, not only the volume of running instances.
  EXPECT_EQ(QMAudioEngine::getEffectVolume(), 0.0f);
}

TEST_F(AudioEngineTest, MusicMuteOnlyTouchesTheCurrentTrack) {
  // An effect runs beside the music to show that the music switch leaves it at 1.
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
  // Asking for the track that is already playing returns its id and starts no second instance.
  EXPECT_EQ(QMAudioEngine::playBGM(music, true), first);
  EXPECT_EQ(QMAudioEngine::getAudioId(music).size(), 1u);
}

TEST_F(AudioEngineTest, DifferentTrackStopsEveryInstanceOfTheOld) {
  QMAudioEngine::playBGM(music, true);
  // Started outside the music calls, so the engine's current music id does not cover it. The track
  // change has to find instances by path to stop both.
  QMAudioEngine::play2d(music, true, 1.0f);  // a second instance of the same file
  EXPECT_EQ(QMAudioEngine::getAudioId(music).size(), 2u);
  QMAudioEngine::playBGM(other, true);
  EXPECT_TRUE(QMAudioEngine::getAudioId(music).empty());
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), other);
}

TEST_F(AudioEngineTest, StopThenPlayStartsAgain) {
  const int first = QMAudioEngine::playBGM(music, true);
  QMAudioEngine::stopBGM();
  EXPECT_TRUE(QMAudioEngine::getAudioId(music).empty());
  // Stopping also forgets the path, so no track counts as current afterwards.
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), "");
  const int second = QMAudioEngine::playBGM(music, true);
  EXPECT_NE(second, engine::AudioEngine::INVALID_AUDIO_ID);
  // The new start gets its own id, so an id kept from before the stop does not refer to it.
  EXPECT_NE(second, first);
}

TEST_F(AudioEngineTest, EndedTrackIsStartedAgainWhenAskedFor) {
  // Without looping, the track runs out by itself and nobody calls stopBGM. The same path must
  // still start again, so a remembered path alone does not count as playing.
  QMAudioEngine::playBGM(other, false);
  advance(1.5f);  // the one-second track has ended
  EXPECT_TRUE(QMAudioEngine::getAudioId(other).empty());
  EXPECT_NE(QMAudioEngine::playBGM(other, false), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::getAudioId(other).size(), 1u);
}

TEST_F(AudioEngineTest, EmptyPathsPlayNothing) {
  EXPECT_EQ(QMAudioEngine::playEffect(""), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::playBGM("", true), engine::AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(QMAudioEngine::play2d("", false, 1), engine::AudioEngine::INVALID_AUDIO_ID);
  // The refused empty path leaves no current track behind.
  EXPECT_EQ(QMAudioEngine::getInstance()->getBGMPath(), "");
}

TEST_F(AudioEngineTest, Durations) {
  // A lookup by path needs a playing instance and gives 0 without one. Once the track plays, path
  // and id both give its two seconds.
  EXPECT_EQ(QMAudioEngine::getDuration(music), 0.0);  // not playing
  const int id = QMAudioEngine::playBGM(music, true);
  EXPECT_NEAR(QMAudioEngine::getDuration(music), 2.0, 0.01);
  EXPECT_NEAR(QMAudioEngine::getDuration(id), 2.0, 0.01);
}

// What plays is read from the engine, so the desktop backend (on SDL's dummy driver, in real time) and the null
// backend report the same effects and music for the same requests, as the sounds start, change and end, and
// refuse the same plays.
TEST_F(AudioEngineTest, PlayingEffectsAndMusicAreReportedAlikeOnBothBackends) {
  using Sound = QMAudioEngine::PlayingSound;
  using Sounds = std::vector<Sound>;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Holds a maker instead of a backend, so each one is created only when its turn comes.
  struct Backend {
    const char* name;
    std::function<std::unique_ptr<engine::AudioBackend>()> make;
  };
  const Backend backends[] = {
      {"null", [] { return std::make_unique<engine::NullAudioBackend>(); }},
      {"sdl", [] { return engine::SdlAudioBackend::create(); }},
  };
  // Its destructor runs even when an ASSERT leaves the test early, so the backend made here does
  // not stay in place for later tests.
  struct RestoreNullBackend {
    ~RestoreNullBackend() { engine::AudioEngine::setBackend(nullptr); }
  } restore;
  for (const Backend& backend : backends) {
    SCOPED_TRACE(backend.name);
    std::unique_ptr<engine::AudioBackend> made = backend.make();
    // Checked before the move below, which leaves this pointer empty.
    ASSERT_TRUE(made) << "the backend could not start";
    engine::AudioEngine::setBackend(std::move(made));
    // Each pass ends with both switches muted. Without this reset, the second pass would report
    // volume 0 where 1 is expected.
    QMAudioEngine::getInstance()->setMute(false);
    EXPECT_EQ(QMAudioEngine::getPlayingEffects(), Sounds{});
    EXPECT_FALSE(QMAudioEngine::getPlayingBGM());

    QMAudioEngine::playEffect(effect);
    const int looping = QMAudioEngine::playEffect(other, true);
    QMAudioEngine::playBGM(music, true);
    // Effects are listed in the order they started, and the music is kept out of that list.
    EXPECT_EQ(QMAudioEngine::getPlayingEffects(), (Sounds{{effect, 1, false, false}, {other, 1, true, false}}));
    EXPECT_EQ(QMAudioEngine::getPlayingBGM(), (Sound{music, 1, true, false}));

    QMAudioEngine::getInstance()->setEffectMute(true);
    engine::AudioEngine::pause(looping);
    QMAudioEngine::getInstance()->setBGMMute(true);
    // Mute and pause are separate: the muted effect is at 0 but not paused, while the loop is
    // both.
    EXPECT_EQ(QMAudioEngine::getPlayingEffects(), (Sounds{{effect, 0, false, false}, {other, 0, true, true}}));
    EXPECT_EQ(QMAudioEngine::getPlayingBGM(), (Sound{music, 0, true, false}));

    // The half-second effect ends; the paused loop stays.
    const auto start = std::chrono::steady_clock::now();
    // The sleep lets real time pass for the desktop backend, and the update moves the engine's own
    // time on by 10 ms, so half a second takes about 50 rounds. The five-second limit turns a
    // sound that never ends into a failure instead of a hang.
    while (QMAudioEngine::getPlayingEffects().size() > 1 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      engine::AudioEngine::update(0.01f);
    }
    EXPECT_EQ(QMAudioEngine::getPlayingEffects(), (Sounds{{other, 0, true, true}}));

    QMAudioEngine::stopBGM();
    // The paused loop would still be holding a sound. It is stopped along with the music so that
    // the count below starts from none.
    QMAudioEngine::stop(other);
    EXPECT_EQ(QMAudioEngine::getPlayingEffects(), Sounds{});
    EXPECT_FALSE(QMAudioEngine::getPlayingBGM());

    // As many sounds at once as the desktop mixer has channels: one more is refused and not reported.
    std::vector<int> ids;
    // Looping keeps the half-second effects from ending and freeing a channel while the rest are
    // started.
    for (int i = 0; i < engine::SdlAudioBackend::CHANNELS; ++i) ids.push_back(QMAudioEngine::playEffect(effect, true));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), engine::AudioEngine::INVALID_AUDIO_ID), 0);
    EXPECT_EQ(QMAudioEngine::playEffect(other), engine::AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(QMAudioEngine::getPlayingEffects().size(), ids.size());
    // Freeing a single channel is enough for the next request to be accepted.
    engine::AudioEngine::stop(ids.back());
    EXPECT_NE(QMAudioEngine::playEffect(other), engine::AudioEngine::INVALID_AUDIO_ID);
    // The newest sound comes last, and its volume is 0 because effects are still muted from
    // earlier in this pass.
    EXPECT_EQ(QMAudioEngine::getPlayingEffects().back(), (Sound{other, 0, false, false}));
    engine::AudioEngine::stopAll();
  }
}

TEST_F(AudioEngineTest, SwitchesPersistAndPauseAllIsTracked) {
  // One call sets both switches, and each is stored under its own key.
  QMAudioEngine::getInstance()->setMute(true);
  EXPECT_TRUE(store()->getBool(QMAudioEngine::KEY_EFFECT_MUTE));
  EXPECT_TRUE(store()->getBool(QMAudioEngine::KEY_BGM_MUTE));
  // Dropping the instance discards what it held in memory, so the values read after the next init
  // come from the store.
  QMAudioEngine::destroyInstance();
  QMAudioEngine::getInstance()->init();
  EXPECT_TRUE(QMAudioEngine::getInstance()->isEffectMute());
  EXPECT_TRUE(QMAudioEngine::getInstance()->isBGMMute());
  // Nothing is playing here, so the paused state is a flag of the engine and not worked out from
  // its sounds.
  QMAudioEngine::pauseAll();
  EXPECT_TRUE(QMAudioEngine::getInstance()->isPaused());
  QMAudioEngine::resumeAll();
  EXPECT_FALSE(QMAudioEngine::getInstance()->isPaused());
}

}  // namespace
