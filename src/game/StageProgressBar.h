#pragma once
// The gauge across the top of the play field: filled with the cut percentage, the current stage number at its
// left end and the next one at its right end.

#include "engine/scene/Node.h"
#include "game/StageData.h"

namespace engine {
class Label;
class ProgressTimer;
}  // namespace engine

class StageProgressBar : public engine::Node {
public:
  static StageProgressBar* create();
  bool init() override;
  // Leaves the game bus, so a widget that goes before the game manager leaves no callback bound to it.
  void cleanup() override;

  void setPercentage(float percentage);
  float getPercentage() const;

  void onStageChanged(const StageData& stage);
  void onStageRestart(const StageData& stage);
  void onStageClear(const StageData& stage) { (void)stage; }

  engine::Label* getCurrentStageLabel() const { return currentStageLabel; }
  engine::Label* getNextStageLabel() const { return nextStageLabel; }

protected:
  StageProgressBar() = default;
  ~StageProgressBar() override = default;

private:
  engine::ProgressTimer* gauge = nullptr;
  engine::Label* currentStageLabel = nullptr;
  engine::Label* nextStageLabel = nullptr;
};
