#pragma once
// The settings dialog: the sound-effect and music switches and the publisher's label button (its more-games
// page). It drops in from the top over a dimmed background and closes on a tap outside its panel or the back key.

#include "popups/BasePopup.h"

namespace engine {
class Sprite;
}
class QMToggleButton;

class SettingPopup : public BasePopup {
public:
  static constexpr float ACTION_SECONDS = 0.25f;
  static constexpr int TAG_EFFECT = 1;
  static constexpr int TAG_BGM = 2;
  static constexpr int TAG_LABEL = 3;

  static SettingPopup* create();
  void onEnter() override;
  void initBackgroundView() override;
  void initContentView() override;
  bool onBackKeyReleased() override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  using BasePopup::runEnterAction;
  using BasePopup::runExitAction;
  void onEnterActionFinished() override;

  engine::Sprite* getPanel() const { return panel; }
  QMToggleButton* getEffectSwitch() const;
  QMToggleButton* getBGMSwitch() const;

protected:
  SettingPopup() : BasePopup(PopupType::SETTING) {}
  ~SettingPopup() override = default;

private:
  engine::Sprite* panel = nullptr;  // in the content view
};
