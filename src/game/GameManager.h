#pragma once
// The single authority over one visit to the play screen: the current stage, the phase flags, the counters and
// the gift items brought in. Every transition updates the state, persists what must survive, reports analytics
// and announces the change on the game event bus, which it owns.

#include <memory>
#include <vector>

#include "game/GameEventDispatcher.h"
#include "game/GameState.h"
#include "game/GiftType.h"
#include "game/StageData.h"

class GameView;

class GameManager {
public:
  // Games started since installation.
  static constexpr const char* KEY_PLAY_COUNT = "PLAY_COUNT";

  static GameManager* getInstance();
  // Deletes the manager, its bus and every listener reference.
  static void destroyInstance();
  static bool isNullInstance();
  // The bus of the current instance (creates the manager when none exists).
  static GameEventDispatcher* getEventDispatcher();

  virtual uint32_t getState() const { return state; }
  virtual GameView* getView() const { return view; }
  virtual void setView(GameView* value) { view = value; }
  virtual StageData getStage() const { return stageData; }
  // The current stage without a copy (the touch-move path reads it every move).
  const StageData& getCurrentStage() const { return stageData; }
  virtual StageData getBoostStage() const { return boostStageData; }
  virtual int getScore() const { return score; }
  virtual int getResultCount() const { return resultCount; }
  virtual int getAdCount() const { return adCount; }
  virtual int getContinueCount() const { return continueCount; }

  // The stage with that number from the database (the default record when there is none); dispatches nothing.
  void setStage(int stage);
  void reset();
  void setGiftItems(const std::vector<GiftRewardItem>& items) { giftItems = items; }
  void addGiftItem(const GiftRewardItem& item) { giftItems.push_back(item); }
  // The first item of that type, or one of type −1 with no amount and no values.
  GiftRewardItem getGiftItem(GiftType type) const;
  bool hasGiftItem(GiftType type) const { return getGiftItem(type).type != GiftType::NONE; }
  const std::vector<GiftRewardItem>& getGiftItems() const { return giftItems; }
  void setScore(int value);
  void addScore(int value);
  static int getPlayCount();
  bool isContinuable() const { return continueCount == 0; }

  void setState(uint32_t value) { state = value; }
  void addState(uint32_t flags) { state |= flags; }
  void removeState(uint32_t flags) { state &= ~flags; }
  bool hasState(uint32_t flags) const { return (state & flags) == flags; }
  bool isPlaying() const;
  bool isPaused() const { return hasState(GameState::PAUSED); }

  // Transitions, on the current instance.
  static void onGameEnter();
  static void onGameStart();
  static void onStageChanged();
  static void onGamePause();
  static void onGameResume();
  static void onGameOver(bool isTimeout);
  static void onStageRestart();
  static void onStageClear(bool isSkip);
  static void onMoveNextStage();
  static void onMoveNextStageFinished();
  static void onGameRestart();
  static void onGameExit();
  static void onGameReset();
  static void onGameContinue();
  static void onGameResult();
  static void onBoostStart(const StageData& stage);
  static void onBoosting();
  static void onBoostEnd();
  static void onScoreChanged();

protected:
  GameManager();
  virtual ~GameManager();

private:
  std::unique_ptr<GameEventDispatcher> eventDispatcher;
  uint32_t state = GameState::IDLE;
  GameView* view = nullptr;  // not owned
  std::vector<GiftRewardItem> giftItems;
  StageData stageData;
  StageData boostStageData;
  int score = 0;
  int resultCount = 0;
  int adCount = 0;
  int continueCount = 0;
};
