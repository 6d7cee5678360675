#pragma once
// The button bar at the end of a stage: settings always; after a clear the next-stage button; after a failure
// retry and, when a rewarded video is ready, a skip paid for by watching it. No dimming and no texts.

#include <functional>

#include "popups/BasePopup.h"

class QMButton;

enum class GameResult : int { CLEAR = 1, FAIL = 2 };

class ResultPopup : public BasePopup {
public:
  using Listener = std::function<void()>;

  static constexpr float BUTTON_RISE_SECONDS = 0.2f;
  static constexpr float BUTTON_Y = 205.0f;
  static constexpr float SKIP_OFFSET_X = 251.0f;
  static constexpr float PULSE_DELAY_SECONDS = 0.1f;
  static constexpr float UNLOCK_AFTER_VIDEO_SECONDS = 0.2f;
  // Tags of the buttons on the popup node (tests and the headless driver find them by tag).
  static constexpr int TAG_SETTING = 1;
  static constexpr int TAG_NEXT = 2;
  static constexpr int TAG_RETRY = 3;
  static constexpr int TAG_SKIP = 4;

  static ResultPopup* create(GameResult result);
  bool init() override;
  void onEnter() override;
  bool onBackKeyReleased() override;

  virtual GameResult getResult() const { return result; }
  virtual Listener getOnNextStageListener() const { return onNextStageListener; }
  virtual void setOnNextStageListener(const Listener& listener) { onNextStageListener = listener; }
  virtual Listener getOnRetryListener() const { return onRetryListener; }
  virtual void setOnRetryListener(const Listener& listener) { onRetryListener = listener; }
  virtual Listener getOnSkipListener() const { return onSkipListener; }
  virtual void setOnSkipListener(const Listener& listener) { onSkipListener = listener; }

  // The skip flow of the skip button: nothing when no rewarded video is loaded.
  void onSkipClicked();

protected:
  explicit ResultPopup(GameResult result);
  ~ResultPopup() override = default;

private:
  void runButtonIntro(QMButton* button);

  GameResult result;
  Listener onNextStageListener;
  Listener onRetryListener;
  Listener onSkipListener;
};
