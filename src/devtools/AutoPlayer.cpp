/*
 * Plays stages by itself, queuing touches with the director as a finger would and printing one
 * JSON line per result. start() schedules update() for every frame, and update() steps through
 * phases: wait for the play screen, trace the customer's line, wait for the result, tap the result
 * popup's button, then wait for play again. Looping past the last stage goes through the title
 * instead. The game manager's result count, noted before each trace, tells when that stage has
 * ended.
 */
#include "devtools/AutoPlayer.h"

#include <cstdio>

#include "app/BaseScene.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/scene/Director.h"
#include "engine/schedule/Scheduler.h"
#include "game/Customer.h"
#include "game/Database.h"
#include "game/GameManager.h"
#include "game/GameTimer.h"
#include "game/GameView.h"
#include "library/QMButton.h"
#include "library/QMSystemUtils.h"
#include "popups/PopupManager.h"
#include "popups/ResultPopup.h"

namespace {
AutoPlayer* instance = nullptr;
constexpr const char* SCHEDULE_KEY = "AUTO_PLAYER";
constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// Frames between taps on the title while waiting for the play screen.
constexpr int TITLE_TAP_FRAMES = 60;
}  // namespace

AutoPlayer* AutoPlayer::getInstance() {
  if (!instance) instance = new AutoPlayer();
  return instance;
}

void AutoPlayer::destroyInstance() {
  // The scheduled callback captures this object, so it has to be unscheduled before the delete.
  if (instance) instance->stop();
  delete instance;
  instance = nullptr;
}

void AutoPlayer::start(int stages, float pointsPerSecond) {
  target = stages;
  speed = pointsPerSecond > 0 ? pointsPerSecond : DEFAULT_SPEED;
  played = 0;
  cleared = 0;
  // Zero or fewer stages count as finished at once, and nothing is scheduled.
  done = stages <= 0;
  phase = Phase::WAIT_PLAY;
  running = !done;
  if (running) {
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { update(); }, this, 0, false,
                                                              SCHEDULE_KEY);
  }
}

void AutoPlayer::stop() {
  // Asking hasInstance() first keeps a late stop, during shutdown, from reaching for a director
  // that is already gone. A second stop does nothing, as running is then false.
  if (running && engine::Director::hasInstance()) {
    engine::Director::getInstance()->getScheduler()->unschedule(SCHEDULE_KEY, this);
  }
  running = false;
}

// Null means the play screen is not up; update() and the helpers treat that as a reason to wait or
// to use a default.
GameView* AutoPlayer::currentView() {
  if (!SceneManager::isGameScene() || GameManager::isNullInstance()) return nullptr;
  return GameManager::getInstance()->getView();
}

// True only when nothing would swallow or misplace the first touch: no lock, popup, cut in
// progress or running view action. It is asked again each frame while waiting, so a failed check
// only delays the start.
bool AutoPlayer::isReadyToCut() {
  GameView* view = currentView();
  if (!view || view->isTouchLocked() || view->isCutting() || view->isStageCleared()) return false;
  if (auto* touchNode = view->getCustomer()->getTouchNode(); touchNode && touchNode->isVisible()) return false;
  if (QMDirector::hasInstance() && QMDirector::getInstance()->isScreenTouchLocked()) return false;
  if (auto* scene = dynamic_cast<BaseScene*>(SceneManager::getScene()); scene && scene->isSceneTouchLocked()) {
    return false;
  }
  if (PopupManager::getFrontPopup()) return false;
  if (view->getNumberOfRunningActions() > 0) return false;  // the slide to the next customer
  return GameManager::getInstance()->isPlaying() || GameManager::getInstance()->hasState(GameState::OVER);
}

void AutoPlayer::report(const char* result) {
  // Counted here, so the comparisons of played with target that follow a report already include
  // this stage.
  ++played;
  GameView* view = currentView();
  const float seconds = view ? view->getTimer()->getElapsedTime() : 0.0f;
  // The result is inserted without escaping, so it has to be a plain word. A stage 3 cleared in
  // 12.5 seconds prints {"stage":3,"result":"clear","seconds":12.50}.
  std::printf("{\"stage\":%d,\"result\":\"%s\",\"seconds\":%.2f}\n", stage, result, static_cast<double>(seconds));
  // Flushed for each line, so a program reading the output through a pipe gets the result at once.
  std::fflush(stdout);
}

// Any check that fails leaves the phase as it is, so the tap is tried again on the next frame. It
// moves on only once both touches are queued.
void AutoPlayer::tapResultButton() {
  BasePopup* popup = PopupManager::getPopup(PopupType::GAME_RESULT);
  if (!popup || !popup->isVisible()) return;
  const int tag = lastCleared ? ResultPopup::TAG_NEXT : ResultPopup::TAG_RETRY;
  auto* button = dynamic_cast<QMButton*>(popup->getChildByTag(tag));
  if (!button || !button->isTouchEnabled()) return;
  if (QMDirector::hasInstance() && QMDirector::getInstance()->isScreenTouchLocked()) return;
  // The zero vector relative to the anchor point gives the anchor's own position in world
  // coordinates.
  const engine::Vec2 at = button->convertToWorldSpaceAR(engine::Vec2());
  auto* director = engine::Director::getInstance();
  director->queueTouch(engine::Director::TouchPhase::Began, 0, at);
  director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
  // The popup may still be closing now; isReadyToCut() holds the next trace back while a front
  // popup exists.
  phase = Phase::WAIT_PLAY;
  waitFrames = 0;
}

void AutoPlayer::update() {
  auto* director = engine::Director::getInstance();
  GameView* view = currentView();
  switch (phase) {
    case Phase::WAIT_PLAY: {
      if (!view) {
        // On the title (once it exists) a tap starts the game.
        if (SceneManager::getSceneType() == SceneType::MAIN && ++waitFrames % TITLE_TAP_FRAMES == 0) {
          const engine::Size win = director->getWinSize();
          // A fresh install's consent form stays until answered: its OK comes first, as a player's would.
          const engine::Vec2 at = engine::java::host::ConsentHost::getInstance()->isShowing()
                                      ? engine::java::host::ConsentHost::okButtonPosition()
                                      : engine::Vec2(win.width * 0.5f, win.height * 0.5f);
          director->queueTouch(engine::Director::TouchPhase::Began, 0, at);
          director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
        }
        return;
      }
      if (!isReadyToCut()) return;
      tracer.build(view->getCustomer()->getPoints().getLinePoints());
      stage = GameManager::getInstance()->getStage().stage;
      // Noted before the touch begins, so any later change of the count belongs to this trace.
      resultCountAtStart = GameManager::getInstance()->getResultCount();
      director->queueTouch(engine::Director::TouchPhase::Began, 0, tracer.getStart());
      phase = Phase::TRACING;
      return;
    }
    case Phase::TRACING: {
      if (!view) return;
      const bool over = GameManager::getInstance()->getResultCount() != resultCountAtStart;
      // Three ways to stop: the stage is cleared, a result was counted, or the path is used up. In
      // each case the touch is lifted where the tracer stands, since an advance by 0 is used just
      // to read the position.
      if (view->isStageCleared() || over || tracer.isFinished()) {
        engine::Vec2 at;
        tracer.advance(0, at);
        director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
        phase = Phase::WAIT_RESULT;
        return;
      }
      engine::Vec2 at;
      // A fixed step per frame, whatever time really passed: a speed of 300 points per second
      // moves 5 points each frame.
      tracer.advance(speed * FRAME_SECONDS, at);
      director->queueTouch(engine::Director::TouchPhase::Moved, 0, at);
      return;
    }
    case Phase::WAIT_RESULT: {
      if (!view) return;
      if (GameManager::getInstance()->getResultCount() == resultCountAtStart) {
        // A finished path that did not clear the stage: wait for the clock to end it.
        return;
      }
      lastCleared = view->isStageCleared();
      const GameTimer* timer = view->getTimer();
      if (lastCleared) {
        ++cleared;
        report("clear");
      } else {
        // Told apart by the clock alone: a failed stage whose elapsed time reached the limit is a
        // timeout, any other failure a draw_miss.
        report(timer->getElapsedTime() >= timer->getTimeLimit() ? "timeout" : "draw_miss");
      }
      // After the content's last stage the game shows a notice and goes back to the title; no stage is left.
      const bool contentEnds = lastCleared && stage == Database::getInstance()->getLastStage().stage;
      // Loops only while stages are still owed; with the target reached, the branch below ends the
      // run even on the last stage.
      if (contentEnds && looping && played < target) {
        // The next visit to the play screen starts the content again.
        User::resetClearStage();
        phase = Phase::WAIT_TITLE;
        waitFrames = 0;
        return;
      }
      if (played >= target || contentEnds) {
        if (played < target) {
          std::fprintf(stderr, "autoplay: stage %d is the last one; %d of %d stages played\n", stage, played, target);
        }
        // Set before stop(), which only unschedules, so a finished run can be told from one that
        // was stopped early.
        done = true;
        stop();
        // In a window the run ends with the last stage; headless, the driver's autoplay command ends it.
        if (!engine::launchOptions().headless) QMSystemUtils::exitApp();
        return;
      }
      phase = Phase::WAIT_POPUP;
      return;
    }
    case Phase::WAIT_POPUP: tapResultButton(); return;
    case Phase::WAIT_TITLE: {
      // The last-stage notice closes on a tap anywhere but its button (below the middle); then the title shows.
      if (SceneManager::getSceneType() != SceneType::GAME) {
        phase = Phase::WAIT_PLAY;
        // Starting from 0 puts the first tap on the title a full 60 frames away.
        waitFrames = 0;
      } else if (++waitFrames % TITLE_TAP_FRAMES == 0) {
        const engine::Size win = director->getWinSize();
        const engine::Vec2 at(win.width * 0.5f, win.height * 0.9f);
        director->queueTouch(engine::Director::TouchPhase::Began, 0, at);
        director->queueTouch(engine::Director::TouchPhase::Ended, 0, at);
      }
      return;
    }
  }
}
