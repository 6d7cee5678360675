/*
 * Each static transition fetches the one lazily created instance, changes its flags, counters or
 * stage, and dispatches on the bus that the instance owns. Larger transitions are built from
 * smaller ones: a restart resets the fields and then runs the normal start, while start, reset,
 * continue and the end of a move go through onStageChanged to hand out the current stage. What is
 * written before a dispatch is already visible to its handlers, so the order of writes and
 * dispatches inside a transition matters.
 */
#include "game/GameManager.h"

#include <algorithm>
#include <string>

#include "app/Constants.h"
#include "data/GameConfiguration.h"
#include "data/RankingManager.h"
#include "data/StoredNumber.h"
#include "data/User.h"
#include "engine/storage/KeyValueStore.h"
#include "game/Database.h"
#include "library/Log.h"
#include "plugins/QMAnalytics.h"

namespace {
GameManager* instance = nullptr;

quelmar::AnalyticsParams stageParams(int stage) {
  return {{constants::PARAM_STAGE, engine::Value(std::to_string(stage))},
          {constants::PARAM_STAGE_RANGE, engine::Value(quelmar::QMAnalytics::getNumberRange(stage, 1, 5, 5))}};
}
}  // namespace

// The instance pointer is still null while this runs, so nothing reached from here may call
// getInstance, which would construct a second manager.
GameManager::GameManager() : eventDispatcher(std::make_unique<GameEventDispatcher>()) { setStage(1); }

GameManager::~GameManager() = default;

GameManager* GameManager::getInstance() {
  if (!instance) instance = new GameManager();
  return instance;
}

// Harmless without an instance, as deleting null does nothing. Pointers obtained earlier from
// getInstance or getEventDispatcher dangle afterwards, and the next getInstance call builds a
// fresh manager at stage 1.
void GameManager::destroyInstance() {
  delete instance;
  instance = nullptr;
}

bool GameManager::isNullInstance() { return instance == nullptr; }

GameEventDispatcher* GameManager::getEventDispatcher() { return getInstance()->eventDispatcher.get(); }

void GameManager::setStage(int stage) { stageData = Database::getInstance()->getStage(stage); }

// Dispatches nothing and keeps the bus with its listeners, so a caller can still announce the
// change afterwards. The boost stage also keeps its value.
void GameManager::reset() {
  state = GameState::IDLE;
  view = nullptr;
  giftItems.clear();
  score = 0;
  resultCount = 0;
  adCount = 0;
  continueCount = 0;
  setStage(1);
}

GiftRewardItem GameManager::getGiftItem(GiftType type) const {
  for (const auto& item : giftItems) {
    if (item.type == type) return item;
  }
  // hasGiftItem relies on this default carrying GiftType::NONE to mean "not found".
  return GiftRewardItem();
}

// Only the upper end is limited: with a maximum of 1000, adding 20 to 990 stores and dispatches
// 1000. Listeners are told even when the value stays the same.
void GameManager::setScore(int value) {
  score = std::min(value, GameConfiguration::getInstance()->getMaxScore());
  eventDispatcher->dispatchOnScoreChanged(score);
}

void GameManager::addScore(int value) { setScore(score + value); }

int GameManager::getPlayCount() { return stored_number::count(KEY_PLAY_COUNT); }

bool GameManager::isPlaying() const {
  // PLAYING stays set under the blocking flags, so both parts are needed: 0x018 (playing and
  // paused) gives false, while 0x048 (playing and boosting) gives true.
  return hasState(GameState::PLAYING) && (state & (GameState::PAUSED | GameState::OVER | GameState::RESULT)) == 0;
}

void GameManager::onGameEnter() {
  auto* self = getInstance();
  self->state = GameState::ENTERED;
  self->eventDispatcher->dispatchOnGameEnter();
}

void GameManager::onGameStart() {
  auto* self = getInstance();
  quelmar::Log::d("GameManager::onGameStart start");
  self->eventDispatcher->dispatchOnGameReset();
  onStageChanged();
  stored_number::addOne(KEY_PLAY_COUNT);
  engine::KeyValueStore::getInstance()->flush();
  // Assigned rather than added, which drops ENTERED and every other earlier flag. It comes after
  // the reset and stage dispatches, so their handlers still see the previous phase.
  self->state = GameState::PLAYING;
  self->eventDispatcher->dispatchOnGameStart();
  quelmar::Log::d("GameManager::onGameStart end");
}

void GameManager::onStageChanged() {
  auto* self = getInstance();
  quelmar::Log::d("GameManager::onStageChanged stage: %d", self->stageData.stage);
  // The copy keeps the announced stage stable even if a handler calls setStage during the
  // dispatch.
  const StageData copy = self->stageData;
  self->eventDispatcher->dispatchOnStageChanged(copy);
  quelmar::QMAnalytics::logEvent(constants::EVENT_STAGE_PLAY);
}

void GameManager::onGamePause() {
  auto* self = getInstance();
  // Repeated pauses are announced once; onGameResume mirrors this and stays silent unless a pause
  // is in force.
  if (self->hasState(GameState::PAUSED)) return;
  self->addState(GameState::PAUSED);
  self->eventDispatcher->dispatchOnGamePause();
}

void GameManager::onGameResume() {
  auto* self = getInstance();
  if (!self->hasState(GameState::PAUSED)) return;
  self->removeState(GameState::PAUSED);
  self->eventDispatcher->dispatchOnGameResume();
}

void GameManager::onGameOver(bool isTimeout) {
  auto* self = getInstance();
  quelmar::Log::d("GameManager::onGameOver isTimeout: %d", isTimeout ? 1 : 0);
  // Set before the dispatch so that isPlaying is already false for the handlers. PLAYING itself
  // remains, which onGameContinue depends on.
  self->addState(GameState::OVER);
  self->eventDispatcher->dispatchOnGameOver();
  // The bus handlers may not destroy the manager; read the stage afterwards all the same.
  self = getInstance();
  ++self->resultCount;
  const int stage = self->stageData.stage;
  const std::string overType = isTimeout ? "timeout" : "draw_miss";
  auto params = stageParams(stage);
  params.emplace(constants::PARAM_OVER_TYPE, engine::Value(overType));
  // Joins both values into one label, for example "7-timeout" for stage 7.
  params.emplace(constants::PARAM_STAGE_OVER_TYPE, engine::Value(std::to_string(stage) + "-" + overType));
  quelmar::QMAnalytics::logEvent(constants::EVENT_GAME_OVER, params);
}

void GameManager::onStageRestart() {
  auto* self = getInstance();
  quelmar::Log::d("GameManager::onStageRestart stage: %d", self->stageData.stage);
  const StageData copy = self->stageData;
  self->eventDispatcher->dispatchOnStageRestart(copy);
  quelmar::QMAnalytics::logEvent(constants::EVENT_STAGE_PLAY);
}

void GameManager::onStageClear(bool isSkip) {
  auto* self = getInstance();
  const int stage = self->stageData.stage;
  quelmar::Log::d("GameManager::onStageClear stage: %d", stage);
  if (stage <= Database::getInstance()->getLastStage().stage) User::setClearStage(stage);
  // A skipped stage is still saved as cleared and logged, but listeners hear no clear and the
  // result count does not grow.
  if (!isSkip) {
    const StageData copy = self->stageData;
    self->eventDispatcher->dispatchOnStageClear(copy);
    ++getInstance()->resultCount;
  }
  quelmar::QMAnalytics::logEvent(constants::EVENT_STAGE_CLEAR, stageParams(stage));
  if (isSkip) {
    quelmar::QMAnalytics::logEvent(constants::EVENT_STAGE_SKIP,
                                   {{constants::PARAM_STAGE, engine::Value(std::to_string(stage))}});
  }
}

// First half of a move: the new stage is current from here on, but onStageChanged runs only in
// onMoveNextStageFinished.
void GameManager::onMoveNextStage() {
  auto* self = getInstance();
  self->setStage(Database::getInstance()->getStageAfter(self->stageData.stage).stage);
  self->eventDispatcher->dispatchOnMoveNextStage(self->stageData);
}

void GameManager::onMoveNextStageFinished() {
  auto* self = getInstance();
  self->eventDispatcher->dispatchOnMoveNextStageFinished(self->stageData);
  onStageChanged();
}

void GameManager::onGameRestart() {
  auto* self = getInstance();
  // Must precede the dispatch, so handlers find score 0, stage 1 and no gift items. The start that
  // follows counts as another play.
  self->reset();
  self->eventDispatcher->dispatchOnGameRestart();
  onGameStart();
}

void GameManager::onGameExit() {
  auto* self = getInstance();
  // Listeners get a pause before the exit unless already paused. It precedes the reset, so its
  // handlers can still read the score, stage and view.
  if (!self->hasState(GameState::PAUSED)) {
    self->addState(GameState::PAUSED);
    self->eventDispatcher->dispatchOnGamePause();
  }
  self->reset();
  // Has to follow reset, which writes IDLE.
  self->state = GameState::EXITED;
  self->eventDispatcher->dispatchOnGameExit();
}

// Unlike reset, this leaves the state, score and counters alone and only notifies listeners.
void GameManager::onGameReset() {
  getInstance()->eventDispatcher->dispatchOnGameReset();
  onStageChanged();
}

void GameManager::onGameContinue() {
  auto* self = getInstance();
  quelmar::Log::d("GameManager::onGameContinue start");
  self->eventDispatcher->dispatchOnGameReset();
  onStageChanged();
  // isContinuable accepts only a count of zero, so this uses up the continue until the next reset.
  // The score is kept.
  ++self->continueCount;
  // Game over left PLAYING set, so 0x088 becomes 0x008 here and 0x108 after the next line, and
  // isPlaying is true again.
  self->removeState(GameState::OVER | GameState::CONTINUED);
  self->addState(GameState::CONTINUED);
  self->eventDispatcher->dispatchOnGameContinue();
  quelmar::Log::d("GameManager::onGameContinue end");
}

void GameManager::onGameResult() {
  auto* self = getInstance();
  self->removeState(GameState::OVER);
  self->addState(GameState::RESULT);
  self->eventDispatcher->dispatchOnGameResult();
  // Handlers of the result run before this score is submitted; a score of zero is not submitted.
  if (self->score > 0) RankingManager::setBestScore(self->score);
}

void GameManager::onBoostStart(const StageData& stage) {
  auto* self = getInstance();
  // Kept by value until onBoostEnd, which looks its number up again and makes that stage current
  // before announcing the end.
  self->boostStageData = stage;
  self->addState(GameState::BOOSTING);
  self->eventDispatcher->dispatchOnBoostStart();
}

void GameManager::onBoosting() { getInstance()->eventDispatcher->dispatchOnBoosting(); }

void GameManager::onBoostEnd() {
  auto* self = getInstance();
  self->setStage(self->boostStageData.stage);
  self->removeState(GameState::BOOSTING);
  self->eventDispatcher->dispatchOnBoostEnd();
}

// Announces the stored score again without changing it.
void GameManager::onScoreChanged() {
  auto* self = getInstance();
  self->eventDispatcher->dispatchOnScoreChanged(self->score);
}
