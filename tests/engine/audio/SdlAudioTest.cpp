// The desktop backend decodes and plays an mp3 through SDL2_mixer, on SDL's dummy audio driver.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "LogCapture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlAudioBackend.h"
#include "engine/storage/FileUtils.h"

using engine::AudioEngine;

namespace {

TEST(SdlAudio, AnMp3DecodesPlaysAndFinishes) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_TEST_FIXTURES);
  auto backend = engine::SdlAudioBackend::create();
  ASSERT_TRUE(backend) << "the mixer could not open the dummy audio device";
  AudioEngine::setBackend(std::move(backend));

  const std::string path = "audio/tone-0.5s-vbr.mp3";
  int id = AudioEngine::play2d(path, false, 0.5f);
  ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
  // The decoded length, with the decoder's start-up samples at most.
  EXPECT_NEAR(AudioEngine::getDuration(id), 0.5f, 0.08f);
  EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
  int loop = AudioEngine::play2d(path, true);
  ASSERT_NE(loop, AudioEngine::INVALID_AUDIO_ID);

  int finished = -1;
  AudioEngine::setFinishCallback(id, [&](int done, const std::string&) { finished = done; });
  AudioEngine::setFinishCallback(loop, [&](int done, const std::string&) { finished = done; });
  auto start = std::chrono::steady_clock::now();
  while (finished < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AudioEngine::update(0.01f);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(finished, id) << "the sound never finished";
  // The dummy driver consumes audio in real time: a finish long before the sound's length means it never played.
  EXPECT_GT(seconds, 0.3);
  EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::AudioState::PLAYING);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(path), std::vector<int>{loop});

  AudioEngine::pause(loop);
  EXPECT_EQ(AudioEngine::getState(loop), AudioEngine::AudioState::PAUSED);
  AudioEngine::resume(loop);
  AudioEngine::stop(loop);
  EXPECT_TRUE(AudioEngine::getPlayingAudioIds(path).empty());

  // A looping sound told to stop looping ends after its current pass and reports its finish.
  int unlooped = AudioEngine::play2d(path, true);
  ASSERT_NE(unlooped, AudioEngine::INVALID_AUDIO_ID);
  finished = -1;
  AudioEngine::setFinishCallback(unlooped, [&](int done, const std::string&) { finished = done; });
  AudioEngine::setLoop(unlooped, false);
  start = std::chrono::steady_clock::now();
  while (finished < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    AudioEngine::update(0.01f);
  }
  EXPECT_EQ(finished, unlooped) << "the unlooped sound never finished";
  EXPECT_TRUE(AudioEngine::getPlayingAudioIds(path).empty());
  EXPECT_EQ(AudioEngine::play2d("audio/README.md"), AudioEngine::INVALID_AUDIO_ID) << "not a sound";
  AudioEngine::end();
  engine::FileUtils::destroyInstance();
}

}  // namespace

namespace {

// Without a sound device the session says once that sounds are silent; the plays that follow say nothing more.
TEST(SdlAudio, WithoutASoundDeviceOneLineSaysSoundsAreSilent) {
  ::setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
  engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_TEST_FIXTURES);
  testing_support::LogCapture log;
  auto backend = engine::SdlAudioBackend::create();
  ASSERT_TRUE(backend);
  EXPECT_FALSE(backend->waitUntilOpen());
  AudioEngine::setBackend(std::move(backend));
  for (int i = 0; i < 40; ++i) {
    for (const char* path : {"audio/tone-0.5s-vbr.mp3", "audio/tone-0.5s-cbr.mp3", "audio/tone-0.5s-untagged.mp3"}) {
      EXPECT_EQ(AudioEngine::play2d(path, i % 2 == 0), AudioEngine::INVALID_AUDIO_ID);
    }
    AudioEngine::update(0.01f);
  }
  EXPECT_EQ(log.count("sounds are silent"), 1);
  EXPECT_EQ(log.lines.size(), 1u) << "the first line of " << log.lines.size() << ": "
                                  << (log.lines.empty() ? "" : log.lines[0])
                                  << "; the last: " << (log.lines.empty() ? "" : log.lines.back());
  AudioEngine::end();
  engine::FileUtils::destroyInstance();
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
