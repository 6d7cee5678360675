#pragma once
// The first scene: plays the publisher logo and, behind it, loads the game configuration, the content, the
// player's data and the sounds; asks for privacy consent when shown; moves to the title once the logo has
// finished and the loading is done (checked every 0.05 s, switched once).
//
// Where the packaged assets arrive in parts (the web page starts the game on the files of these first screens and
// mounts the rest behind them), the scene preloads the sounds and loads the content once the rest is there (the
// content's stages are drawn from the backgrounds found in the assets), so it switches only then; while the logo
// is done and the rest is not, the platform hears that the game waits for it.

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
  // The check run every CHECK_INTERVAL_SECONDS: the sounds preloaded and the loading run once the assets are
  // complete, and the switch to the title once the logo and the loading are done.
  void checkReplaceMainScene();

  bool isMainSceneReplaced() const { return mainSceneReplaced; }
  bool isLaunchImageFinished() const { return launchImageFinishedFlag; }
  bool isLoginCompleted() const { return loginCompletedFlag; }
  bool areSoundsPreloaded() const { return soundsPreloaded; }
  bool isWaitingForAssets() const { return waitingForAssets; }
  LogoView* getLogoView() const { return logoView; }

protected:
  SplashScene() = default;
  ~SplashScene() override = default;

private:
  bool mainSceneReplaced = false;
  bool launchImageFinishedFlag = false;
  bool loginCompletedFlag = false;
  bool soundsPreloaded = false;
  bool waitingForAssets = false;  // the platform was told that the game waits for the rest of the assets
  LogoView* logoView = nullptr;   // a child of the scene
};
