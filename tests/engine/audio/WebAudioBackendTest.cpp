// The web audio backend on a Web Audio of node's (FakeWebAudio.js): nothing sounds before the page's first
// gesture, music asked for before it starts at it, effects asked for before it pass silently for their playing
// time, and after it every sound plays, pauses, resumes and finishes through the browser's sources.

#include "engine/audio/web/WebAudioBackend.h"

#include <emscripten/emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioFileInfo.h"
#include "engine/storage/FileUtils.h"

namespace engine {
namespace {

const std::string MUSIC = std::string(TRESSMOOR_DEFAULT_ASSETS_DIR) + "/sounds/bgm_01.mp3";
const std::string EFFECT = std::string(TRESSMOOR_DEFAULT_ASSETS_DIR) + "/sounds/effect_02.mp3";

int startedCount() {
  return EM_ASM_INT({ return fakeAudio.started.length; });
}
bool startedLoops(int index) {
  return EM_ASM_INT({ return fakeAudio.started[$0].loop ? 1 : 0; }, index) != 0;
}
bool stopped(int index) {
  return EM_ASM_INT({ return fakeAudio.started[$0].stopped ? 1 : 0; }, index) != 0;
}
void gesture() {
  EM_ASM({ fakeAudio.gesture('pointerdown'); });
}
void endByItself(int index) {
  EM_ASM({ fakeAudio.end($0); }, index);
}

float headerDuration(const std::string& path) {
  const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
  return inspectAudioFile(bytes.data(), bytes.size()).duration;
}

class WebAudioBackendTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every case starts on a page that has had no gesture yet (the browser half keeps its state for the page).
    EM_ASM({
      fakeAudio.listeners = {};
      fakeAudio.started = [];
      TressmoorAudio.context = null;
      TressmoorAudio.unlocked = false;
      TressmoorAudio.files = {};
      TressmoorAudio.voices = {};
      TressmoorAudio.finished = [];
    });
    backend = WebAudioBackend::create();
    ASSERT_TRUE(backend);
    float seconds = 0;
    ASSERT_TRUE(backend->load(MUSIC, &seconds));
    ASSERT_TRUE(backend->load(EFFECT, &effectSeconds));
    ASSERT_GT(effectSeconds, 0);
    EXPECT_FLOAT_EQ(effectSeconds, headerDuration(EFFECT));
  }
  std::vector<int> update(float dt) {
    std::vector<int> finished;
    backend->update(dt, &finished);
    return finished;
  }

  std::unique_ptr<WebAudioBackend> backend;
  float effectSeconds = 0;
};

TEST_F(WebAudioBackendTest, BeforeTheGestureMusicWaitsAndEffectsPassSilentlyForTheirTime) {
  ASSERT_TRUE(backend->play(1, MUSIC, true, 0.8f));
  ASSERT_TRUE(backend->play(2, EFFECT, false, 1.0f));
  EXPECT_EQ(startedCount(), 0) << "nothing may sound before the page's first gesture";
  EXPECT_TRUE(update(effectSeconds * 0.5f).empty());
  EXPECT_EQ(update(effectSeconds * 0.6f), std::vector<int>{2}) << "the dropped effect ends when its time is up";

  gesture();
  ASSERT_EQ(startedCount(), 1) << "the music starts at the gesture; the effect is not replayed";
  EXPECT_TRUE(startedLoops(0));
  EXPECT_TRUE(update(10).empty()) << "looping music never finishes by itself";
}

TEST_F(WebAudioBackendTest, AfterTheGestureSoundsPlayPauseResumeAndFinish) {
  gesture();
  ASSERT_TRUE(backend->play(3, EFFECT, false, 0.5f));
  ASSERT_EQ(startedCount(), 1);
  EXPECT_FALSE(startedLoops(0));
  backend->pause(3);
  EXPECT_TRUE(stopped(0)) << "a paused sound's source is stopped";
  backend->resume(3);
  ASSERT_EQ(startedCount(), 2) << "resuming starts a new source where the sound was";
  EXPECT_TRUE(update(1).empty()) << "the stopped source's end is not the sound's end";
  endByItself(1);
  EXPECT_EQ(update(0), std::vector<int>{3});
  EXPECT_TRUE(update(0).empty()) << "a finish is reported once";

  // A stopped sound does not report a finish either.
  ASSERT_TRUE(backend->play(4, EFFECT, false, 1.0f));
  backend->stop(4);
  endByItself(2);
  EXPECT_TRUE(update(0).empty());
}

TEST_F(WebAudioBackendTest, AGestureBeforeAnySoundIsLoadedMakesTheContextAndUnlocksIt) {
  // A page whose game has loaded no sound yet (its first screens are drawn without one).
  EM_ASM({
    fakeAudio.listeners = {};
    TressmoorAudio.context = null;
    TressmoorAudio.files = {};
  });
  backend = WebAudioBackend::create();
  ASSERT_TRUE(backend);
  EXPECT_EQ(EM_ASM_INT({ return TressmoorAudio.context ? 1 : 0; }), 0) << "no audio context before a load or a gesture";
  gesture();
  EXPECT_EQ(EM_ASM_INT({ return TressmoorAudio.unlocked ? 1 : 0; }), 1)
      << "the gesture made the context and resumed it";
  float seconds = 0;
  ASSERT_TRUE(backend->load(MUSIC, &seconds));
  ASSERT_TRUE(backend->play(1, MUSIC, true, 0.8f));
  EXPECT_EQ(startedCount(), 1) << "music loaded after the unlock plays at once";
}

TEST_F(WebAudioBackendTest, ASoundTheHeadersDoNotKnowIsRefused) {
  const std::string notSound = std::string(TRESSMOOR_DEFAULT_ASSETS_DIR) + "/config/game_config.json";
  float seconds = 0;
  EXPECT_FALSE(backend->load(notSound, &seconds));
  EXPECT_FALSE(backend->play(5, notSound, false, 1.0f));
}

TEST_F(WebAudioBackendTest, PlaysAtMostAsManySoundsAsTheDesktopMixer) {
  gesture();
  for (int id = 0; id < int(WebAudioBackend::CHANNELS); ++id) ASSERT_TRUE(backend->play(100 + id, EFFECT, false, 1));
  EXPECT_FALSE(backend->play(999, EFFECT, false, 1));
  backend->stop(100);
  EXPECT_TRUE(backend->play(999, EFFECT, false, 1));
}

}  // namespace
}  // namespace engine
