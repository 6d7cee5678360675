#pragma once
// The stage clock in the top-right corner: a radial fill sweeps clockwise with the seconds and a hand marks the
// time limit. The face stands for 60 seconds. When the fill reaches the hand the timeout listener runs, once per
// stage start. The update is a schedule of this node, so pausing the view stops the clock.

#include <functional>

#include "engine/scene/Node.h"
#include "game/StageData.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

class GameTimer : public engine::Node {
public:
  static constexpr const char* SCHEDULER_TIMER = "SCHEDULER_TIMER";
  // Seconds shown by a full turn of the face.
  static constexpr float FACE_SECONDS = 60.0f;

  static GameTimer* create();
  bool init() override;
  // Leaves the game bus, so a widget that goes before the game manager leaves no callback bound to it.
  void cleanup() override;

  void startTimer();
  void stopTimer();
  void updateTime(float dt);
  void setTimeGage(float seconds);
  void setTimeoutLine(float seconds);
  void onTimeout();

  const std::function<void()>& getOnTimeoutListener() const { return onTimeoutListener; }
  void setOnTimeoutListener(const std::function<void()>& listener) { onTimeoutListener = listener; }

  void onStageChanged(const StageData& stage);
  void onStageRestart(const StageData& stage);
  void onStageClear(const StageData& stage);
  void onGameOver();

  float getElapsedTime() const { return elapsedTime; }
  float getTimeLimit() const { return stageData.time; }
  bool isRunning() const;
  engine::ProgressTimer* getTimeGauge() const { return timeGauge; }
  engine::Sprite* getTimeoutLine() const { return timeoutLine; }

protected:
  GameTimer() = default;
  ~GameTimer() override = default;

private:
  std::function<void()> onTimeoutListener;
  StageData stageData;
  float elapsedTime = 0;
  engine::ProgressTimer* timeGauge = nullptr;
  engine::Sprite* timeoutLine = nullptr;
};
