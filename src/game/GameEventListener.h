#pragma once
// A record of optional game-event callbacks tied to an owning object. Empty callbacks are skipped when the bus
// dispatches; the owner is not retained and only serves to find and remove its listeners.

#include <functional>

#include "engine/base/Ref.h"
#include "game/StageData.h"

class GameEventListener : public engine::Ref {
public:
  using Callback = std::function<void()>;
  using StageCallback = std::function<void(const StageData&)>;
  using ScoreCallback = std::function<void(int)>;

  static GameEventListener* create(engine::Ref* target);

  engine::Ref* getTarget() const { return target; }
  void setTarget(engine::Ref* value) { target = value; }

  engine::Ref* target = nullptr;
  Callback onGameEnter;
  Callback onGameExit;
  Callback onGameReset;
  Callback onGameStart;
  Callback onGameRestart;
  Callback onGamePause;
  Callback onGameResume;
  Callback onGameOver;
  Callback onGameContinue;
  Callback onGameResult;
  Callback onBoostStart;
  Callback onBoosting;
  Callback onBoostEnd;
  StageCallback onStageChanged;
  StageCallback onStageRestart;
  StageCallback onStageClear;
  StageCallback onMoveNextStage;
  StageCallback onMoveNextStageFinished;
  ScoreCallback onScoreChanged;

protected:
  GameEventListener() = default;
  ~GameEventListener() override = default;
};
