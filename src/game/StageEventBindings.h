#pragma once
// Wires the stage events of a game-event listener to the owner's handlers of the same names, for the views
// that follow every step of a stage: its change, restart and clear, and the move to the next one.

#include "game/GameEventListener.h"
#include "game/StageData.h"

template <typename Owner>
void bindStageEvents(GameEventListener* listener, Owner* owner) {
  listener->onStageChanged = [owner](const StageData& stage) { owner->onStageChanged(stage); };
  listener->onStageRestart = [owner](const StageData& stage) { owner->onStageRestart(stage); };
  listener->onStageClear = [owner](const StageData& stage) { owner->onStageClear(stage); };
  listener->onMoveNextStage = [owner](const StageData& stage) { owner->onMoveNextStage(stage); };
  listener->onMoveNextStageFinished = [owner](const StageData& stage) { owner->onMoveNextStageFinished(stage); };
}
