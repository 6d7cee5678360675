#pragma once
// The play screen: builds the game view, starts a game when it enters, opens the result popup after a game over
// or a clear, shows the notice after the last stage and returns to the title, and forwards the application's
// background and foreground to the game manager. Every departure goes through replaceScene, which destroys the
// game manager first.

#include <vector>

#include "app/BaseScene.h"
#include "game/StageData.h"

class GameView;

class GameScene : public BaseScene {
public:
  static constexpr float GAME_OVER_POPUP_DELAY = 1.0f;
  static constexpr float CLEAR_POPUP_DELAY = 1.5f;
  static constexpr float LAST_STAGE_NOTICE_DELAY = 2.0f;
  static constexpr int TAG_RESTART = 101;
  static constexpr int Z_RESULT_POPUP = 1000;

  static GameScene* create();
  bool init() override;
  void onEnter() override;
  void onEnterTransitionDidFinish() override;

  bool onApplicationEnterBackground() override;
  bool onApplicationEnterForeground() override;
  bool onBackKeyReleased() override;
  void onClick(engine::Node* node) override;
  void replaceScene(SceneType type, const std::vector<GiftRewardItem>& items) override;
  using BaseScene::replaceScene;

  GameView* getGameView() const { return gameView; }
  void setGameView(GameView* view) { gameView = view; }
  void checkReview();

  void onGameEnter();
  void onGameReset();
  void onGamePause();
  void onGameResume();
  void onBoostStart();
  void onBoostEnd();
  void onGameOver();
  void onStageClear(const StageData& stage);

protected:
  GameScene() = default;
  ~GameScene() override = default;

private:
  static bool isLastStage(const StageData& stage);
  void showClearResult();
  void showLastStageNotice();

  GameView* gameView = nullptr;
  bool started = false;
};
