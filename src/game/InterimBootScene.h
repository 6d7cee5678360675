#pragma once
// INTERIM boot path, used only until the splash and title scenes exist: stands in for SPLASH (and for MAIN when
// no title is registered). It loads the content once, initialises the player's data, applies the configuration
// patch and switches to the game. The scene factories of the real splash and title replace it: it registers
// itself only for types that have no factory yet.

#include "app/BaseScene.h"

class InterimBootScene : public BaseScene {
public:
  // Longer than the scene manager's 0.1 s guard after a switch.
  static constexpr float SWITCH_DELAY_SECONDS = 0.2f;

  static InterimBootScene* create();
  void onEnter() override;

  // Registers the scene for SPLASH and MAIN where no factory is set.
  static void registerWhereMissing();

protected:
  InterimBootScene() = default;
  ~InterimBootScene() override = default;
};
