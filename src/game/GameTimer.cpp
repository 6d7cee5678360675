/*
 * Counts the seconds of a stage and reports when its limit is reached. Stage events from the game
 * bus start, restart and stop a scheduled update; each tick advances the elapsed time, redraws the
 * gauge and, at the limit, stops the schedule before calling the timeout listener. Gauge and hand
 * share one scale, so the fill meets the hand exactly at the limit.
 */
#include "game/GameTimer.h"

#include <algorithm>
#include <new>

#include "app/Constants.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"

using engine::Vec2;

GameTimer* GameTimer::create() {
  auto* node = new (std::nothrow) GameTimer();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

bool GameTimer::init() {
  if (!engine::Node::init()) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string folder = constants::DIR_IMAGES_GAME;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setPosition(win.width - 76, 79);

  auto* background = engine::Sprite::create(folder + "tress_clock_bg.png");
  const engine::Size size = background->getContentSize();
  const Vec2 middle(size.width * 0.5f, size.height * 0.5f);
  background->setAnchorPoint(Vec2(0.5f, 0.5f));
  background->setPosition(middle);
  setContentSize(size);
  addChild(background);

  timeGauge = engine::ProgressTimer::create(engine::Sprite::create(folder + "tress_clock.png"));
  timeGauge->setType(engine::ProgressTimer::Type::RADIAL);
  timeGauge->setAnchorPoint(Vec2(0.5f, 0.5f));
  timeGauge->setPosition(middle);
  timeGauge->setPercentage(0);
  addChild(timeGauge);

  auto* dot = engine::Sprite::create(folder + "tress_clock_dot.png");
  dot->setAnchorPoint(Vec2(0.5f, 0.5f));
  dot->setPosition(middle);
  addChild(dot);

  timeoutLine = engine::Sprite::create(folder + "tress_clock_hand.png");
  // Anchored at its end rather than its centre, so the hand turns about the middle of the face.
  timeoutLine->setAnchorPoint(Vec2(0.5f, 0));
  timeoutLine->setPosition(middle);
  addChild(timeoutLine);

  auto* listener = GameEventListener::create(this);
  listener->onStageChanged = [this](const StageData& s) { onStageChanged(s); };
  listener->onStageRestart = [this](const StageData& s) { onStageRestart(s); };
  listener->onStageClear = [this](const StageData& s) { onStageClear(s); };
  listener->onGameOver = [this] { onGameOver(); };
  GameManager::getEventDispatcher()->addListener(listener);
  return true;
}

bool GameTimer::isRunning() const { return isScheduled(SCHEDULER_TIMER); }

// Drops a running schedule first, so one update at most is active. The elapsed time is kept; the
// stage handlers set it to zero themselves.
void GameTimer::startTimer() {
  if (isScheduled(SCHEDULER_TIMER)) unschedule(SCHEDULER_TIMER);
  schedule([this](float dt) { updateTime(dt); }, SCHEDULER_TIMER);
}

void GameTimer::stopTimer() {
  if (isScheduled(SCHEDULER_TIMER)) unschedule(SCHEDULER_TIMER);
}

void GameTimer::updateTime(float dt) {
  // The clamp makes the equality test below exact: with a limit of 20, 19.99 plus 0.03 becomes 20
  // itself. A limit of 0 times out on the first tick.
  elapsedTime = std::min(stageData.time, elapsedTime + dt);
  setTimeGage(elapsedTime);
  if (elapsedTime == stageData.time) {
    // Stopped before the listener runs, so a listener that restarts the timer keeps its new
    // schedule.
    stopTimer();
    onTimeout();
  }
}

// A full turn is 60 seconds: 15 seconds fill 25 percent, and the hand for a 15-second limit stands
// at 90 degrees.
void GameTimer::setTimeGage(float seconds) { timeGauge->setPercentage(seconds / FACE_SECONDS * 100.0f); }

void GameTimer::setTimeoutLine(float seconds) { timeoutLine->setRotation(seconds / FACE_SECONDS * 360.0f); }

void GameTimer::onTimeout() {
  if (onTimeoutListener) onTimeoutListener();
}

void GameTimer::onStageChanged(const StageData& stage) {
  stageData = stage;
  elapsedTime = 0;
  setTimeGage(0);
  setTimeoutLine(stage.time);
  startTimer();
}

// Limit and hand stay as the last onStageChanged set them; only the elapsed time starts over.
void GameTimer::onStageRestart(const StageData& stage) {
  (void)stage;
  elapsedTime = 0;
  setTimeGage(0);
  startTimer();
}

void GameTimer::onStageClear(const StageData& stage) {
  (void)stage;
  stopTimer();
}

// The elapsed time is not cleared, so the gauge stays where play ended.
void GameTimer::onGameOver() { stopTimer(); }

void GameTimer::cleanup() {
  // Without the null check, getEventDispatcher would create a new manager during teardown.
  if (!GameManager::isNullInstance()) GameManager::getEventDispatcher()->removeListener(this);
  engine::Node::cleanup();
}
