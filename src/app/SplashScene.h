#pragma once
// The first scene: plays the publisher logo and, behind it, loads the game configuration, the content, the
// player's data and the sounds; asks for privacy consent when shown; moves to the title once the logo has
// finished and the loading is done (checked every 0.05 s, switched once).

#include "app/BaseScene.h"

class LogoView;

class SplashScene : public BaseScene {
public:
  static constexpr const char* SCHEDULE_KEY_CHECK_REPLACE = "CHECK_REPLACE_MAIN_SCENE_SCHEDULER";
  static constexpr const char* SCHEDULE_KEY_SCREEN_NAME = "SPLASH_SCREEN_NAME";
  static constexpr float CHECK_INTERVAL_SECONDS = 0.05f;
  static constexpr float SCREEN_NAME_DELAY_SECONDS = 0.1f;

  static SplashScene* create();
  bool init() override;
  void onEnter() override;

  void initLaunchImage();
  // Applies the configuration patch, then loads the rest once.
  void login();
  // Loads the content, the player's data and the content resources, at most once per scene.
  void loginCompleted();
  void launchImageFinished();
  // Switches to the title once; later calls do nothing.
  void replaceMainScene();

  bool isMainSceneReplaced() const { return mainSceneReplaced; }
  bool isLaunchImageFinished() const { return launchImageFinishedFlag; }
  bool isLoginCompleted() const { return loginCompletedFlag; }
  LogoView* getLogoView() const { return logoView; }

protected:
  SplashScene() = default;
  ~SplashScene() override = default;

private:
  bool mainSceneReplaced = false;
  bool launchImageFinishedFlag = false;
  bool loginCompletedFlag = false;
  LogoView* logoView = nullptr;  // a child of the scene
};
