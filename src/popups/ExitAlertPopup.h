#pragma once
// Asks whether to leave the game. Yes calls the opener's exit-app listener; nope, a tap outside the panel and the
// back key close the alert.

#include <functional>

#include "popups/BasePopup.h"

namespace engine {
class Sprite;
}

class ExitAlertPopup : public BasePopup {
public:
  using ExitAppListener = std::function<void()>;

  static constexpr float ACTION_SECONDS = 0.25f;
  static constexpr int TAG_YES = 1;
  static constexpr int TAG_NOPE = 2;

  static ExitAlertPopup* create();
  bool init() override;
  void onEnter() override;
  void initBackgroundView() override;
  void initContentView() override;
  bool onBackKeyReleased() override;
  void runEnterAction(float duration, const Callback& callback) override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(float duration, const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  void onEnterActionFinished() override;

  virtual ExitAppListener getOnExitAppListener() const { return onExitAppListener; }
  virtual void setOnExitAppListener(const ExitAppListener& listener) { onExitAppListener = listener; }

  engine::Sprite* getPanel() const { return panel; }

protected:
  ExitAlertPopup() : BasePopup(PopupType::EXIT_APP) {}
  ~ExitAlertPopup() override = default;

private:
  void close();

  ExitAppListener onExitAppListener;
  engine::Sprite* panel = nullptr;  // in the content view
};
