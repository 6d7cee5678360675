#pragma once
// The in-game pause menu: the sound-effect and music switches, home, how-to-play and go-back. Every choice goes
// to one listener with the choice's tag; the owner decides what it does. A tap outside the panel is go-back.

#include <functional>

#include "popups/BasePopup.h"

namespace engine {
class Sprite;
}

class PausePopup : public BasePopup {
public:
  enum Tag : int {
    GO_BACK = 100,
    HOME = 101,
    HOW_TO_PLAY = 103,
  };
  using MenuListener = std::function<void(Tag)>;

  static constexpr float ACTION_SECONDS = 0.25f;
  static constexpr int TAG_EFFECT = 1;
  static constexpr int TAG_BGM = 2;

  static PausePopup* create();
  void onEnter() override;
  void initBackgroundView() override;
  void initContentView() override;
  void runEnterAction(const Callback& callback) override;
  void runExitAction(const Callback& callback) override;
  using BasePopup::runEnterAction;
  using BasePopup::runExitAction;
  void onEnterActionFinished() override;

  virtual MenuListener getOnClickMenuListener() const { return onClickMenuListener; }
  virtual void setOnClickMenuListener(const MenuListener& listener) { onClickMenuListener = listener; }
  void performListener(Tag tag);

  engine::Sprite* getPanel() const { return panel; }

protected:
  PausePopup() : BasePopup(PopupType::PAUSE) {}
  ~PausePopup() override = default;

private:
  MenuListener onClickMenuListener;
  engine::Sprite* panel = nullptr;  // in the content view
};
