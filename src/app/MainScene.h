#pragma once
// The title screen: the next stage's background and customer, the title, a blinking tap-to-start caption, the
// settings button and a hidden credits area. A start tap plays a small haircut of its own: the clipper sweeps
// to the left and shaves the caption away with hair particles, then the game scene slides in. The back key
// opens the exit alert.

#include "app/BaseScene.h"

class MainScene : public BaseScene {
public:
  static constexpr int TAG_CLIPPING_NODE = 10;
  static constexpr int TAG_CAPTION = 11;
  static constexpr int TAG_CLIPPER = 12;
  static constexpr int TAG_CREDIT_AREA = 100;
  static constexpr int TAG_START_AREA = 101;
  static constexpr int TAG_SETTING_BUTTON = 102;
  static constexpr int Z_MENU = 100;
  static constexpr int Z_CREDIT_AREA = 101;
  static constexpr int Z_CREDIT_POPUP = 1020;

  static constexpr const char* SCHEDULE_KEY_CLIPPING = "UPDATE_CLIPPING_NODE";
  static constexpr float SHAVE_INTERVAL_SECONDS = 0.04f;
  static constexpr float SWEEP_SECONDS = 0.5f;
  static constexpr float SWEEP_HOLD_SECONDS = 0.2f;
  static constexpr float BOB_SECONDS = 0.8f;
  static constexpr float BOB_HEIGHT = 5.0f;
  static constexpr float BLINK_DELAY_SECONDS = 0.5f;
  // The clipper ends its sweep this far left of the right edge, at this height.
  static constexpr float SWEEP_END_FROM_RIGHT = 887.0f;
  static constexpr float SWEEP_END_Y = 70.0f;
  static constexpr float CLIPPER_Y = 270.0f;
  static constexpr float CAPTION_Y = 198.0f;

  static MainScene* create();
  bool init() override;
  void onEnterTransitionDidFinish() override;

  void onClick(engine::Node* node) override;
  bool onBackKeyReleased() override;

  void initBg();
  void initMenu();
  // Starts the game, or shows the update notice when every stage is cleared.
  void replaceGameScene();

  // The stage whose background and customer are shown.
  int getShownStage() const { return shownStage; }
  engine::Node* getStencil() const { return stencil; }
  bool isStarting() const { return starting; }

protected:
  MainScene() = default;
  ~MainScene() override = default;

private:
  void shave();
  void finishStart();

  int shownStage = 0;
  bool starting = false;            // the start sweep runs
  engine::Node* stencil = nullptr;  // held by the clipping node
};
