// Restarting the same sound over and over: what a stopped or finished instance leaves behind must never leak into
// the next one that reuses its storage, and a path played before must still be found (or not) as the files are now.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

#include "TempFolder.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMAudioEngine.h"

using audio_test::kFrame;
using engine::AudioEngine;

namespace {

class AudioReuseTest : public audio_test::NullAudioTest {
protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.file("a/sounds"));
    std::filesystem::create_directories(folder.file("b/sounds"));
    audio_test::writeSilentWav(folder.file("a/sounds/clip.wav"), 0.5f);
    audio_test::writeSilentWav(folder.file("b/sounds/clip.wav"), 0.25f);
    audio_test::writeSilentWav(folder.file("a/sounds/other.wav"), 1.0f);
    engine::FileUtils::getInstance()->setAssetsRoot(folder.file("a"));
    AudioEngine::setBackend(nullptr);
  }
  static std::vector<int> ids(std::string_view path) { return AudioEngine::playingAudioIds(path); }

  const char* clip = "sounds/clip.wav";
  const char* other = "sounds/other.wav";
};

// More restarts than any storage kept for reuse, each checked against what a fresh instance would be.
TEST_F(AudioReuseTest, RestartedInstancesStartFresh) {
  auto* null = static_cast<engine::NullAudioBackend*>(AudioEngine::getBackend());
  int finishedId = AudioEngine::INVALID_AUDIO_ID;
  int stale = 0;
  const int background = AudioEngine::play2d(other, true, 0.5f);
  int previous = AudioEngine::INVALID_AUDIO_ID;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    if (previous != AudioEngine::INVALID_AUDIO_ID) AudioEngine::stop(previous);
    const bool loop = round % 2 == 1;
    const int id = AudioEngine::play2d(clip, loop, 0.75f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(ids(clip), std::vector<int>{id});
    EXPECT_EQ(AudioEngine::getPath(id), clip);
    EXPECT_EQ(AudioEngine::isLoop(id), loop);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.75f);
    EXPECT_FLOAT_EQ(null->getInstanceVolume(id), 0.75f);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), 0.0f) << "the backend's clock starts again";
    // A callback and a pause given to this instance must be gone when it is stopped.
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++stale; });
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    audioFrames(12);
    previous = id;
  }
  AudioEngine::stop(previous);
  EXPECT_TRUE(ids(clip).empty());
  EXPECT_EQ(stale, 0) << "a stopped instance's callback never runs";

  // A fresh, non-looping instance on reused storage lasts its own full 0.5 s.
  const int last = AudioEngine::play2d(clip);
  AudioEngine::setFinishCallback(last, [&](int id, const std::string&) { finishedId = id; });
  audioFrames(29);
  EXPECT_EQ(finishedId, AudioEngine::INVALID_AUDIO_ID);
  audioFrames(1);
  EXPECT_EQ(finishedId, last);
  EXPECT_EQ(stale, 0);
  EXPECT_EQ(ids(other), std::vector<int>{background}) << "the other path's list was never touched";
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(background), 0.5f);
}

TEST_F(AudioReuseTest, StoppingReleasesTheCallbackAtOnce) {
  auto held = std::make_shared<int>(0);
  const int id = AudioEngine::play2d(clip, true);
  AudioEngine::setFinishCallback(id, [held](int, const std::string&) {});
  EXPECT_EQ(held.use_count(), 2);
  AudioEngine::stop(id);
  EXPECT_EQ(held.use_count(), 1);
}

// The callback gets the path the sound was started with, still readable after it ends the whole engine.
TEST_F(AudioReuseTest, FinishedPathOutlivesTheCallbacksOwnCalls) {
  std::string heard;
  const int id = AudioEngine::play2d(std::string_view(clip));
  AudioEngine::setFinishCallback(id, [&](int, const std::string& path) {
    AudioEngine::end();
    heard = path;
  });
  audioFrames(30);
  EXPECT_EQ(heard, clip);
}

TEST_F(AudioReuseTest, APathPlayedBeforeIsFoundAsTheFilesAreNow) {
  const std::string clipName = clip;
  const int first = AudioEngine::play2d(clipName);
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(first), 0.5f);
  AudioEngine::stop(first);

  // The same name under another assets root is the other root's file.
  engine::FileUtils::getInstance()->setAssetsRoot(folder.file("b"));
  const int second = AudioEngine::play2d(clip);
  ASSERT_NE(second, AudioEngine::INVALID_AUDIO_ID);
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(second), 0.25f);
  AudioEngine::stop(second);

  // A file that is gone is not played, even though it played a moment ago; back again, it plays.
  std::filesystem::rename(folder.file("b/sounds/clip.wav"), folder.file("b/sounds/moved.wav"));
  EXPECT_EQ(AudioEngine::play2d(clip), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_TRUE(ids(clip).empty());
  std::filesystem::rename(folder.file("b/sounds/moved.wav"), folder.file("b/sounds/clip.wav"));
  EXPECT_NE(AudioEngine::play2d(clip), AudioEngine::INVALID_AUDIO_ID);

  // Absolute paths are checked the same way.
  const std::string absolute = folder.file("a/sounds/other.wav");
  AudioEngine::stop(AudioEngine::play2d(absolute));
  std::filesystem::remove(absolute);
  EXPECT_EQ(AudioEngine::play2d(absolute), AudioEngine::INVALID_AUDIO_ID);
}

TEST_F(AudioReuseTest, EveryFormOfANameReachesTheSameList) {
  const std::string asString = clip;
  const int a = AudioEngine::play2d(clip, true);
  const int b = AudioEngine::play2d(asString, true);
  const int c = AudioEngine::play2d(std::string_view(asString), true);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(asString), (std::vector<int>{a, b, c}));
  EXPECT_EQ(ids(clip), (std::vector<int>{a, b, c}));
  AudioEngine::stop(b);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(asString), (std::vector<int>{a, c}));
  EXPECT_EQ(AudioEngine::play2d(static_cast<const char*>(nullptr)), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(AudioEngine::play2d(std::string_view()), AudioEngine::INVALID_AUDIO_ID);
  // uncache empties the list; the path plays again afterwards.
  AudioEngine::uncache(asString);
  EXPECT_TRUE(ids(clip).empty());
  const int d = AudioEngine::play2d(clip);
  EXPECT_EQ(ids(clip), std::vector<int>{d});
}

// The game's restart of its clipper sound: stop every instance of the path, then play it again.
TEST_F(AudioReuseTest, GameStopAndPlayOfTheSamePath) {
  engine::KeyValueStore::setPath(folder.file("settings.sqlite"));
  QMAudioEngine::getInstance()->setEffectMute(true);
  const int keep = QMAudioEngine::playEffect(other, true);
  const int first = QMAudioEngine::playEffect(clip, true);
  const int second = QMAudioEngine::playEffect(clip, true);
  const int third = QMAudioEngine::playEffect(clip, true);
  EXPECT_EQ(QMAudioEngine::getAudioId(clip), (std::vector<int>{first, second, third}));
  QMAudioEngine::stop(clip);
  EXPECT_TRUE(QMAudioEngine::getAudioId(clip).empty()) << "every instance stops, not every other one";
  for (int id : {first, second, third}) EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
  EXPECT_EQ(QMAudioEngine::getAudioId(other), std::vector<int>{keep});

  const int again = QMAudioEngine::playEffect(clip, true);
  EXPECT_EQ(QMAudioEngine::getAudioId(clip), std::vector<int>{again});
  EXPECT_EQ(AudioEngine::getVolume(again), 0.0f) << "muted effects still come up silent";
  QMAudioEngine::getInstance()->setEffectMute(false);
  EXPECT_EQ(AudioEngine::getVolume(again), 1.0f) << "an effect first played by its C string name is unmuted too";
  EXPECT_EQ(QMAudioEngine::playEffect(static_cast<const char*>(nullptr)), AudioEngine::INVALID_AUDIO_ID);
  QMAudioEngine::stop(static_cast<const char*>(nullptr));
  EXPECT_EQ(QMAudioEngine::getAudioId(clip), std::vector<int>{again});
}

}  // namespace
