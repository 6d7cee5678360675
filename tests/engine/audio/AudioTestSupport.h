#pragma once
// Shared by the audio tests: silent WAV files written on the fly, and a fixture that runs the audio engine on the
// null backend with a scratch folder, steps it frame by frame and shuts it down after each test.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "TestBase.h"
#include "engine/audio/AudioEngine.h"
#include "engine/storage/FileUtils.h"

namespace audio_test {

constexpr float kFrame = 1.0f / 60.0f;

// A silent 16-bit mono WAV of `seconds` at 8 kHz.
inline void writeSilentWav(const std::string& path, float seconds) {
  const uint32_t rate = 8000;
  const uint32_t dataBytes = static_cast<uint32_t>(rate * seconds) * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  const std::string silence(dataBytes, '\0');
  out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Derived fixtures pick the null backend (AudioEngine::setBackend(nullptr)) and the assets root in SetUp.
class NullAudioTest : public testing_support::TestBase {
protected:
  void TearDown() override {
    TestBase::TearDown();
    engine::AudioEngine::end();
    engine::FileUtils::destroyInstance();
  }
  // Frames of 1/60 s straight into the audio engine, without the Director.
  static void audioFrames(int n) {
    for (int i = 0; i < n; ++i) engine::AudioEngine::update(kFrame);
  }

  testing_support::TempFolder folder;
};

}  // namespace audio_test
