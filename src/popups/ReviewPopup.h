#pragma once
// Asks the player to rate the game: a panel with a title, a three-line message and a go button. What "go" leads
// to is the opener's listener; the popup has no other way to close (no outside tap, no back key).

#include <functional>

#include "popups/BasePopup.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class ReviewPopup : public BasePopup {
public:
  using GoListener = std::function<void()>;

  static constexpr float ACTION_SECONDS = 0.25f;
  static constexpr int TAG_GO = 1;
  static constexpr int TAG_MESSAGE = 2;
  // The message for an English player and for a Korean one (ResourceHelper picks).
  static constexpr const char* MESSAGE = "YOUR REVIEW\nWILL BE A\nPAGE IN HISTORY";
  static constexpr const char* MESSAGE_KO = "여러분의 리뷰가\n저희 역사의\n한 페이지가 됩니다";

  static ReviewPopup* create();
  // Opens the prompt on the running scene at z-order 1010; "go" calls onGo, then the prompt leaves with its exit
  // animation. Nothing opens without a running scene. This is the opener the shell installs for User::checkReview.
  static void openOnRunningScene(const std::function<void()>& onGo);
  bool init() override;
  void onEnter() override;
  void initBackgroundView() override;
  void initContentView() override;
  void runEnterAction(float duration, const Callback& callback) override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(float duration, const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  void onEnterActionFinished() override;

  virtual GoListener getOnGoListener() const { return onGoListener; }
  virtual void setOnGoListener(const GoListener& listener) { onGoListener = listener; }

  engine::Sprite* getPanel() const { return panel; }

protected:
  ReviewPopup() : BasePopup(PopupType::REVIEW) {}
  ~ReviewPopup() override = default;

private:
  GoListener onGoListener;
  engine::Sprite* panel = nullptr;  // in the content view
};
