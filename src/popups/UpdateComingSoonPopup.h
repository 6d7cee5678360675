#pragma once
// The notice after the last stage: more stages are coming. Its own music, the publisher's label button (the
// more-games page) and, from one second after it was built, a tap anywhere closes it at once.

#include "popups/BasePopup.h"

namespace engine::ui {
class Widget;
}

class UpdateComingSoonPopup : public BasePopup {
public:
  static constexpr float CATCHER_DELAY_SECONDS = 1.0f;
  static constexpr float PULSE_DELAY_SECONDS = 0.1f;
  static constexpr float BACK_KEY_DELAY_SECONDS = 0.05f;
  static constexpr int TAG_CATCHER = 1;
  static constexpr int TAG_LABEL = 2;

  static UpdateComingSoonPopup* create();
  bool init() override;
  void onEnter() override;
  bool onBackKeyReleased() override;
  void initBackgroundView() override;
  void initContentView() override;

protected:
  UpdateComingSoonPopup() : BasePopup(PopupType::UPDATE_COMING_SOON) {}
  ~UpdateComingSoonPopup() override = default;
};
