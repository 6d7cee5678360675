#pragma once
// A fixture for the screens and popups around play: the play-loop fixture with the shipped assets (real image
// sizes, so taps land where a player's would), the review prompt and the gift manager installed as at start-up. Helpers
// tap, press the back key and open the splash or the title.

#include <gtest/gtest.h>

#include <string>

#include <memory>
#include <vector>

#include "GameFixture.h"
#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "data/ReviewHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudioBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventKeyboard.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/headless/HeadlessDriver.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "game/GiftManager.h"
#include "popups/ReviewPopup.h"

namespace around_test {

// Silent, and remembers every sound started: the file (folder and name) and its volume.
class RecordingAudioBackend : public engine::NullAudioBackend {
public:
  struct Played {
    std::string path;
    float volume;
  };
  explicit RecordingAudioBackend(std::vector<Played>* log) : log(log) {}
  bool play(int id, const std::string& fullPath, bool loop, float volume) override {
    const size_t cut = fullPath.rfind('/', fullPath.rfind('/') - 1);
    log->push_back({cut == std::string::npos ? fullPath : fullPath.substr(cut + 1), volume});
    return NullAudioBackend::play(id, fullPath, loop, volume);
  }

private:
  std::vector<Played>* log;
};

class ScreensTest : public game_test::GameTest {
protected:
  void SetUp() override {
    engine::AudioEngine::setBackend(std::make_unique<RecordingAudioBackend>(&played));
    GameTest::SetUp();
    files()->setAssetsRoot(TRESSMOOR_DEFAULT_ASSETS_DIR);
    // As at start-up: the review prompt's opener, and the gift manager.
    User::setReviewPromptOpener(ReviewPopup::openOnRunningScene);
    GiftManager::getInstance()->init();
  }

  void TearDown() override {
    if (engine::Director::getInstance()->getRunningScene())
      engine::Director::getInstance()->getRunningScene()->removeAllChildren();
    GameTest::TearDown();
    engine::AudioEngine::setBackend(std::make_unique<engine::NullAudioBackend>());
  }

  // Sounds started with this file ("sounds/effect_01.mp3") at a volume above zero.
  int heard(const std::string& path) const {
    int count = 0;
    for (const auto& entry : played) count += entry.path == path && entry.volume > 0 ? 1 : 0;
    return count;
  }

  void tap(const engine::Vec2& at) {
    director()->queueTouch(engine::Director::TouchPhase::Began, 0, at);
    frame();
    director()->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
    frame();
  }
  void backKey() {
    director()->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
    frame();
    director()->queueKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
    frame();
  }
  // Frames until the scene type is `type` or `limit` seconds have passed; returns the seconds it took.
  float advanceUntil(SceneType type, float limit) {
    float seconds = 0;
    while (SceneManager::getSceneType() != type && seconds < limit) {
      frame();
      seconds += 1.0f / 60.0f;
    }
    return seconds;
  }
  // The title on the loaded content, after its guard time, so that a switch out of it is accepted.
  void openTitle() {
    loadContent();
    SceneManager::getInstance()->replace(SceneType::MAIN);
    advance(0.2f);
  }
  engine::Vec2 centre() const {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::Vec2(win.width * 0.5f, win.height * 0.5f);
  }
  int analyticsCount(const std::string& needle) const {
    int count = 0;
    for (const auto& line : engine::java::host::AnalyticsHost::getInstance()->getRecentLines()) {
      if (line.find(needle) != std::string::npos) ++count;
    }
    return count;
  }

  std::vector<RecordingAudioBackend::Played> played;
};

}  // namespace around_test
