#pragma once
// A full-screen wait overlay: a dim backdrop and "CONNECT" ("연결 중" for a Korean player) followed by zero to three
// dots in turn. It blocks touches from the moment it is shown, and can hold back its own appearance so that a short
// wait shows nothing.

#include <string>

#include "popups/BasePopup.h"

namespace engine {
class Label;
}

class CommonLoadingBar : public BasePopup {
public:
  static constexpr const char* SCHEDULE_KEY_DOT = "CommonLoadingBar Dot";
  static constexpr const char* SCHEDULE_KEY_SHOW_DELAY = "SCHEDULER_SHOW_DELAY";
  static constexpr const char* SCHEDULE_KEY_DISMISS_DELAY = "SCHEDULER_DISMISS_DELAY";
  static constexpr float DOT_INTERVAL_SECONDS = 0.3f;
  static constexpr int MAX_DOTS = 3;
  static constexpr float FONT_SIZE = 60.0f;

  static CommonLoadingBar* create();
  bool init() override;
  void onEnter() override;

  void initBackgroundView() override;
  void initContentView() override;
  // The bar has no animation: both finish at once, whatever the duration.
  void runEnterAction(float duration, const Callback& callback) override;
  void runExitAction(float duration, const Callback& callback) override;
  using BasePopup::runEnterAction;
  using BasePopup::runExitAction;

  // Adds the bar to `parent` (the running scene when null) at zOrder, visible now or after the UI delay.
  CommonLoadingBar* show(engine::Node* parent, int zOrder);
  CommonLoadingBar* show(int zOrder) { return show(nullptr, zOrder); }
  // Hides the bar and removes it now or after `delay`; does nothing unless it is showing.
  CommonLoadingBar* dismissWithDelay(float delay);

  virtual float getUIDelay() const { return uiDelay; }
  virtual void setUIDelay(float delay) { uiDelay = delay; }
  virtual std::string getMessage() const { return message; }
  virtual void setMessage(const std::string& text) { message = text; }

  bool isShowing() const { return showing; }
  engine::Label* getLabel() const { return label; }

protected:
  CommonLoadingBar();
  ~CommonLoadingBar() override = default;

private:
  void setViewsVisible(bool visible);

  bool showing = false;
  float uiDelay = 0;
  int dotCount = 0;
  std::string message;             // "CONNECT" in the player's language
  engine::Label* label = nullptr;  // child of the content view
};
