#pragma once
// The game event bus: an ordered list of retained listeners and one dispatch per event.
//
// Events whose handlers open popups, replace views or run transitions (game over, continue, result and the five
// stage events) are dispatched over a retained snapshot: listeners added meanwhile wait for the next dispatch,
// listeners removed meanwhile are still called and stay alive until it ends. The others walk the live list; they
// too tolerate a handler that changes the list (a removed listener is skipped, an added one waits).

#include <vector>

#include "engine/base/RefPtr.h"
#include "game/GameEventListener.h"

class GameEventDispatcher {
public:
  GameEventDispatcher() = default;
  ~GameEventDispatcher() = default;
  GameEventDispatcher(const GameEventDispatcher&) = delete;
  GameEventDispatcher& operator=(const GameEventDispatcher&) = delete;

  // Null and duplicates are ignored; listeners run in the order they were added.
  void addListener(GameEventListener* listener);
  void removeListener(GameEventListener* listener);
  // Every listener whose target is `target` (null is ignored).
  void removeListener(engine::Ref* target);
  void removeListeners(const std::vector<GameEventListener*>& listeners);

  const std::vector<engine::RefPtr<GameEventListener>>& getListeners() const { return listeners; }

  void dispatchOnGameEnter();
  void dispatchOnGameExit();
  void dispatchOnGameReset();
  void dispatchOnGameStart();
  void dispatchOnGameRestart();
  void dispatchOnGamePause();
  void dispatchOnGameResume();
  void dispatchOnGameOver();
  void dispatchOnGameContinue();
  void dispatchOnGameResult();
  void dispatchOnBoostStart();
  void dispatchOnBoosting();
  void dispatchOnBoostEnd();
  void dispatchOnStageChanged(const StageData& stage);
  void dispatchOnStageRestart(const StageData& stage);
  void dispatchOnStageClear(const StageData& stage);
  void dispatchOnMoveNextStage(const StageData& stage);
  void dispatchOnMoveNextStageFinished(const StageData& stage);
  void dispatchOnScoreChanged(int score);

private:
  template <class Member, class... Args>
  void dispatchLive(Member member, const Args&... args);
  template <class Member, class... Args>
  void dispatchSnapshot(Member member, const Args&... args);

  std::vector<engine::RefPtr<GameEventListener>> listeners;
  // Raised while a live dispatch walks the list; removals then leave a null hole swept at the end.
  int liveDepth = 0;
  bool needsSweep = false;
};
