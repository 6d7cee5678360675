#pragma once
// The credits: the publisher's logo, the three people who made the game with their roles (in a fresh random
// order each time) and a special-thanks line. It fades in and closes on a tap anywhere.

#include <string>
#include <vector>

#include "popups/BasePopup.h"

class CreditPopup : public BasePopup {
public:
  struct Member {
    std::string icon;  // under images/common/
    std::string name;
    std::string role;
  };

  static constexpr float FADE_SECONDS = 0.3f;
  static constexpr int Z_CATCHER = 10000;
  static constexpr uint8_t BACKGROUND_OPACITY = 229;

  static CreditPopup* create();
  bool init() override;
  void onEnter() override;
  void initBackgroundView() override;
  void runEnterAction(const Callback& callback) override;
  using BasePopup::runEnterAction;
  void onEnterActionFinished() override;
  void initCredit();

  // The members and the special-thanks names in the player's language (ResourceHelper picks).
  static const std::vector<Member>& members();
  static const std::vector<std::string>& specialThanks();
  // The member names in the order shown, top to bottom, and the special-thanks line as shown.
  const std::vector<std::string>& getShownMembers() const { return shownMembers; }
  const std::string& getShownThanks() const { return shownThanks; }

protected:
  CreditPopup() : BasePopup(PopupType::CREDIT) {}
  ~CreditPopup() override = default;

private:
  std::vector<std::string> shownMembers;
  std::string shownThanks;
};
