#pragma once
// The play field: background, customer, progress bar, clock and the hair clipper that follows the finger. Turns
// single-finger drags into cuts, ends the game when the finger leaves the line, reports the clear once every
// line point is cut, plays the tutorial on the first stage and slides the next customer in.

#include "engine/scene/Node.h"
#include "game/StageData.h"

namespace engine {
class Sprite;
class Touch;
}  // namespace engine

class Customer;
class GameTimer;
class StageProgressBar;

class GameView : public engine::Node {
public:
  static constexpr const char* SCHEDULER_SOUND_HAIRCUT_LOOP = "SCHEDULER_SOUND_HAIRCUT_LOOP";
  static constexpr int TAG_TUTORIAL = 10;
  // The clipper is three cuts wide.
  static constexpr float CLIPPER_WIDTH = 105.0f;
  static constexpr float SOUND_LOOP_SECONDS = 5.0f;
  static constexpr float CLEAR_DELAY_SECONDS = 0.2f;
  static constexpr float SLIDE_SECONDS = 0.3f;

  static GameView* create();
  bool init() override;
  void cleanup() override;

  void onCutStart(engine::Touch* touch);
  void onCutting(engine::Touch* touch);
  void onCutEnd(engine::Touch* touch);
  void onHaircutProgress(float percentage);
  void onTimeout();
  bool checkStageClear() const;
  void runTutorial();
  void removeTutorial();
  void updateBackground(const StageData& stage);

  void onGameReset();
  void onGamePause();
  void onGameResume();
  void onGameOver();
  void onStageChanged(const StageData& stage);
  void onStageRestart(const StageData& stage);
  void onStageClear(const StageData& stage);
  void onMoveNextStage(const StageData& stage);
  void onMoveNextStageFinished(const StageData& stage);

  bool isTouchLocked() const { return touchLocked; }
  bool isCutting() const { return cutting; }
  bool isStageCleared() const { return stageCleared; }
  Customer* getCustomer() const { return customer; }
  GameTimer* getTimer() const { return timer; }
  StageProgressBar* getProgressBar() const { return progressBar; }
  engine::Sprite* getClipper() const { return clipper; }
  engine::Sprite* getBackground() const { return background; }

protected:
  GameView() = default;
  ~GameView() override = default;

private:
  bool onTouchBegan(engine::Touch* touch);
  void onTouchMoved(engine::Touch* touch);
  void stopCutting();
  bool isInsideHair(const engine::Vec2& location) const;
  bool isTutorialStage(const StageData& stage) const;

  bool touchLocked = false;
  bool cutting = false;
  bool stageCleared = false;
  engine::Sprite* background = nullptr;
  Customer* customer = nullptr;
  StageProgressBar* progressBar = nullptr;
  GameTimer* timer = nullptr;
  engine::Sprite* clipper = nullptr;
  engine::Vec2 lastClipperPosition;
};
