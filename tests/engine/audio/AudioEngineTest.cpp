/*
 * Checks the audio engine without real sound or a real clock: sounds play on the null backend, and
 * time passes only as tests call AudioEngine::update or the Director's mainLoop, so a sound's end
 * falls on an exact frame. A separate test gives audio files as byte strings to inspectAudioFile
 * and compares format and duration. Files come from the fixtures folder, or are built by makeWav
 * and written to a temporary folder. Ids returned by play2d tie the calls together, and stop being
 * valid once the sound ends.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "LogCapture.h"
#include "TempFolder.h"
#include "engine/audio/AudioFileInfo.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/scene/Director.h"
#include "engine/storage/FileUtils.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;
using audio_test::kFrame;

namespace {

// A PCM WAV of the given length (16-bit), as a writer would make it.
std::string makeWav(int sampleRate, int channels, double seconds) {
  // Part frames are cut off: 0.25 s at 22050 gives 5512 frames, not 5512.5. Each frame holds one
  // 2-byte sample per channel.
  uint32_t frames = static_cast<uint32_t>(seconds * sampleRate);
  uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
  std::string w;
  // WAV numbers are little-endian; shifting the bytes out one at a time gives that order on any
  // host.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](uint16_t v) {
    w += static_cast<char>(v & 0xFF);
    w += static_cast<char>(v >> 8);
  };
  w += "RIFF";
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data header make 36, and the LIST chunk adds 10 (8 of header, 1 of content, 1 of padding).
  u32(36 + 10 + dataBytes);
  w += "WAVE";
  // An odd-sized chunk before "fmt " must be skipped with its padding byte.
  w += "LIST";
  u32(1);
  // The explicit length keeps the zero padding byte, which a plain C string would drop. The chunk
  // size above stays 1, because padding is not counted in it.
  w += std::string("x\0", 2);
  w += "fmt ";
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(sampleRate));
  u32(static_cast<uint32_t>(sampleRate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  w += "data";
  u32(dataBytes);
  w += std::string(dataBytes, '\0');
  return w;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class AudioEngineTest : public audio_test::NullAudioTest {
protected:
  void SetUp() override {
    // The tone's relative path is looked up under this root, while the files written below are
    // played by the path folder.file returns.
    engine::FileUtils::getInstance()->setAssetsRoot(TRESSMOOR_TEST_FIXTURES);
    writeFile(folder.file("quarter.wav"), makeWav(22050, 1, 0.25));
    writeFile(folder.file("garbage.mp3"), std::string(2000, 'z'));
    AudioEngine::setBackend(nullptr);
  }

  const std::string tone = "audio/tone-0.5s-cbr.mp3";
};

TEST(AudioFileInfo, DurationsFromHeaders) {
  struct Case {
    const char* name;
    std::string bytes;
    engine::AudioFormat format;
    float duration;
  };
  auto fixture = [](const char* name) {
    std::ifstream in(std::string(TRESSMOOR_TEST_FIXTURES) + "/audio/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string unsized = makeWav(8000, 2, 0.5);
  // Half a second at 8000 Hz in stereo is 4000 frames of 4 bytes, so the samples are the last
  // 16000 bytes and the size field is the 4 bytes before them. The duration must then come from
  // the bytes present: 16000 / 32000 = 0.5 s.
  std::memset(&unsized[unsized.size() - 16000 - 4], 0, 4);  // a "data" size never filled in
  // A WAV whose format chunk has one field replaced (the offset within makeWav's layout).
  auto formatField = [](size_t offset, std::initializer_list<uint8_t> bytes) {
    std::string w = makeWav(8000, 1, 0.5);
    std::copy(bytes.begin(), bytes.end(), w.begin() + static_cast<std::ptrdiff_t>(offset));
    return w;
  };
  // Offsets count from the start of the file and include the 10-byte LIST chunk, so they must
  // change if makeWav's layout does.
  constexpr size_t kChannels = 32, kSampleRate = 34;
  // Without a tag frame the duration is the sum of whole frames, 23 * 576 / 24000 = 0.552 s, a
  // little over the nominal half second. The ID3 header gives a size of 5, so abcde is skipped
  // before the first frame. The rate bytes bb 53 ff ff read as 0xffff53bb, which would be -44101
  // in a signed 32-bit int. Unknown formats report a duration of -1.
  const Case cases[] = {
      {"cbr mp3 with Info frame", fixture("tone-0.5s-cbr.mp3"), engine::AudioFormat::Mp3, 0.5f},
      {"vbr mp3 with Xing frame", fixture("tone-0.5s-vbr.mp3"), engine::AudioFormat::Mp3, 0.5f},
      {"mp3 without a tag frame", fixture("tone-0.5s-untagged.mp3"), engine::AudioFormat::Mp3, 23 * 576 / 24000.0f},
      {"id3 tag before the frames",
       std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde" + fixture("tone-0.5s-vbr.mp3"),
       engine::AudioFormat::Mp3, 0.5f},
      {"stereo wav", makeWav(44100, 2, 1.5), engine::AudioFormat::Wav, 1.5f},
      {"wav without a data size", unsized, engine::AudioFormat::Wav, 0.5f},
      {"wav of no channel", formatField(kChannels, {0, 0}), engine::AudioFormat::Unknown, -1},
      {"wav of rate 0", formatField(kSampleRate, {0, 0, 0, 0}), engine::AudioFormat::Unknown, -1},
      {"wav of a rate beyond an int", formatField(kSampleRate, {0xbb, 0x53, 0xff, 0xff}), engine::AudioFormat::Unknown,
       -1},
      {"text", std::string(500, 'a'), engine::AudioFormat::Unknown, -1},
      {"truncated riff", "RIFF\x10\x00\x00\x00WAVEfmt ", engine::AudioFormat::Unknown, -1},
      {"empty", "", engine::AudioFormat::Unknown, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = engine::inspectAudioFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(info.format, c.format);
    EXPECT_NEAR(info.duration, c.duration, 1e-4);
  }
}

TEST_F(AudioEngineTest, IdsVolumesAndLoopFlags) {
  int a = AudioEngine::play2d(tone);
  int b = AudioEngine::play2d(tone, true, 0.25f);
  ASSERT_NE(a, AudioEngine::INVALID_AUDIO_ID);
  ASSERT_NE(b, AudioEngine::INVALID_AUDIO_ID);
  EXPECT_NE(a, b);
  EXPECT_EQ(AudioEngine::getState(a), State::PLAYING);
  EXPECT_EQ(AudioEngine::getPath(b), tone);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 1.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(b), 0.25f);
  EXPECT_TRUE(AudioEngine::isLoop(b));
  EXPECT_NEAR(AudioEngine::getDuration(a), 0.5f, 1e-4);

  // Pairs of the volume set and the volume expected: values are held to 0..1, so 3 becomes 1 and
  // -1 becomes 0.
  const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-1.0f, 0.0f}};
  auto* backend = static_cast<engine::NullAudioBackend*>(AudioEngine::getBackend());
  for (const auto& [set, want] : volumes) {
    AudioEngine::setVolume(a, set);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), want) << set;
    EXPECT_FLOAT_EQ(backend->getInstanceVolume(a), want) << "the backend hears it too";
  }
  AudioEngine::setLoop(a, true);
  EXPECT_TRUE(AudioEngine::isLoop(a));
  // 120 frames are two seconds, four times the tone's length.
  audioFrames(120);
  EXPECT_EQ(AudioEngine::getState(a), State::PLAYING) << "a sound set to loop never ends";
}

TEST_F(AudioEngineTest, InvalidPathsAndIdsAreHarmless) {
  EXPECT_EQ(AudioEngine::play2d(""), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(AudioEngine::play2d("audio/missing.mp3"), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(AudioEngine::play2d(folder.file("garbage.mp3")), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(AudioEngine::play2d("../audio/tone-0.5s-cbr.mp3"), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_TRUE(AudioEngine::getAllAudioIds().empty());
  // Neither id belongs to a sound: setters must do nothing, and getters must return their fixed
  // fallback values.
  for (int id : {AudioEngine::INVALID_AUDIO_ID, 12345}) {
    AudioEngine::stop(id);
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    AudioEngine::setVolume(id, 1);
    AudioEngine::setLoop(id, true);
    AudioEngine::setFinishCallback(id, [](int, const std::string&) {});
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
    EXPECT_EQ(AudioEngine::getCurrentTime(id), AudioEngine::TIME_UNKNOWN);
    EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
    EXPECT_EQ(AudioEngine::getPath(id), "");
  }
  // Starting from true shows that the failure callback really ran. Both results are read with no
  // frame in between, so preload must call back before it returns here.
  bool loaded = true;
  AudioEngine::preload("audio/missing.mp3", [&](bool ok) { loaded = ok; });
  EXPECT_FALSE(loaded);
  AudioEngine::preload(tone, [&](bool ok) { loaded = ok; });
  EXPECT_TRUE(loaded);
}

TEST_F(AudioEngineTest, FinishCallbacksComeOnTheFrameTheSoundEnds) {
  struct Case {
    const char* name;
    std::string path;
    bool loop;
    int pauseAt;  // frame to pause at, -1 = never
    int pauseFrames;
    int finishFrame;  // -1 = never (within 200 frames)
  };
  // At 60 frames a second, 0.5 s ends on frame 30 and 0.25 s on frame 15. The paused tone plays
  // frames 1 to 9, stands still for 10 to 69, and plays its remaining 21 from frame 70, ending on
  // 90.
  const Case cases[] = {
      {"half a second", tone, false, -1, 0, 30},
      {"a quarter-second wav", folder.file("quarter.wav"), false, -1, 0, 15},
      {"paused for a second", tone, false, 10, 60, 90},
      {"looping", tone, true, -1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int id = AudioEngine::play2d(c.path, c.loop);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    int finishedAt = -1;
    std::string finishedPath;
    int frame = 0;
    // The callback reads frame by reference, so it records the loop pass in which update called
    // it.
    AudioEngine::setFinishCallback(id, [&](int finished, const std::string& path) {
      EXPECT_EQ(finished, id);
      finishedAt = frame;
      finishedPath = path;
      EXPECT_EQ(AudioEngine::getState(id), State::ERROR) << "the id is gone when its callback runs";
    });
    float pausedTime = -1;
    for (frame = 1; frame <= 200 && finishedAt < 0; ++frame) {
      // Pause and resume both come before this pass's update, so the pause frame does not count as
      // played and the resume frame does.
      if (frame == c.pauseAt) {
        AudioEngine::pause(id);
        EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
        pausedTime = AudioEngine::getCurrentTime(id);
      }
      if (c.pauseAt >= 0 && frame == c.pauseAt + c.pauseFrames) {
        EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), pausedTime) << "paused time stands still";
        AudioEngine::resume(id);
      }
      AudioEngine::update(kFrame);
    }
    EXPECT_EQ(finishedAt, c.finishFrame);
    if (c.finishFrame > 0) {
      EXPECT_EQ(finishedPath, c.path);
    }
    // Ends the looping tone before the next case; its callback still refers to this pass's local
    // variables.
    AudioEngine::stopAll();
  }
}

TEST_F(AudioEngineTest, PlayingIdsPerPath) {
  const std::string other = folder.file("quarter.wav");
  int a1 = AudioEngine::play2d(tone, true);
  int b1 = AudioEngine::play2d(other, true);
  int a2 = AudioEngine::play2d(tone, true);
  // Ids are compared as ordered lists, so they must come in the order the sounds were started.
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(tone), (std::vector<int>{a1, a2}));
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(other), (std::vector<int>{b1}));
  EXPECT_TRUE(AudioEngine::getPlayingAudioIds("audio/never-played.mp3").empty());
  AudioEngine::pauseAll();
  EXPECT_EQ(AudioEngine::getState(a1), State::PAUSED);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(tone).size(), 2u) << "paused ids are still listed";
  AudioEngine::resumeAll();
  EXPECT_EQ(AudioEngine::getState(b1), State::PLAYING);
  AudioEngine::stop(a1);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(tone), (std::vector<int>{a2}));
  // Dropping a file from the cache also ends the sounds playing from it, here a2, and leaves other
  // paths alone.
  AudioEngine::uncache(tone);
  EXPECT_TRUE(AudioEngine::getPlayingAudioIds(tone).empty());
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(other), (std::vector<int>{b1}));
  AudioEngine::stopAll();
  EXPECT_TRUE(AudioEngine::getAllAudioIds().empty());
}

TEST_F(AudioEngineTest, TheDirectorsFramesDriveIt) {
  int calls = 0;
  int id = AudioEngine::play2d(tone);
  // The replayed sound gets no callback of its own, so calls stays at 1 and the single id left at
  // the end is the replacement.
  AudioEngine::setFinishCallback(id, [&](int, const std::string& path) {
    ++calls;
    // Playing again from the callback is allowed.
    EXPECT_NE(AudioEngine::play2d(path), AudioEngine::INVALID_AUDIO_ID);
  });
  engine::Director* director = engine::Director::getInstance();
  // 29 frames stop one short of the tone's 30, so the one frame after startAnimation must finish
  // it. Time counted during the stopped frames would bring the callback early.
  for (int i = 0; i < 29; ++i) director->mainLoop(kFrame);
  EXPECT_EQ(calls, 0);
  director->stopAnimation();
  for (int i = 0; i < 10; ++i) director->mainLoop(kFrame);
  EXPECT_EQ(calls, 0) << "no time passes while the frame loop is stopped";
  director->startAnimation();
  director->mainLoop(kFrame);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(AudioEngine::getPlayingAudioIds(tone).size(), 1u);
}

}  // namespace

// A sound that cannot start is said once per cause, not once per play: all channels taken is one line until a
// channel is free again, and another line if they fill up again later.
TEST_F(AudioEngineTest, RunningOutOfChannelsIsOneLineUntilAChannelIsFree) {
  testing_support::LogCapture log;
  std::vector<int> ids;
  // Looping sounds hold their channels until stopped, so the later plays find none free.
  for (size_t i = 0; i < engine::NullAudioBackend::CHANNELS; ++i) ids.push_back(AudioEngine::play2d(tone, true));
  EXPECT_EQ(log.lines.size(), 0u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(AudioEngine::play2d(tone), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(log.count("no free channel"), 1);
  EXPECT_EQ(log.lines.size(), 1u) << "one line for the full channels, nothing for each play it refused";

  // Frees one channel and takes it again at once. The play that succeeds ends the first episode,
  // so the next refusal may log again.
  AudioEngine::stop(ids.back());
  ids.back() = AudioEngine::play2d(tone, true);
  EXPECT_NE(ids.back(), AudioEngine::INVALID_AUDIO_ID);
  for (int i = 0; i < 50; ++i) AudioEngine::play2d(tone);
  EXPECT_EQ(log.count("no free channel"), 2) << "full again after a free channel is a new episode";
  EXPECT_EQ(log.lines.size(), 2u);
}
