#pragma once
// The player's persisted progress: the highest cleared stage and the coin balance. Every read goes to the
// key-value store and every write is flushed at once; nothing is cached.

#include <functional>

#include "engine/base/Ref.h"

class User : public engine::Ref {
public:
  static constexpr const char* KEY_CLEAR_STAGE = "USER_CLEAR_STAGE";
  static constexpr const char* KEY_COIN = "USER_COIN";

  static User* getInstance();
  static void destroyInstance();

  // Switches the banner and interstitial ads off for the run and hides the banner.
  void init();

  static int getClearStage();
  // Raises the stored stage; a lower or equal stage writes nothing.
  static void setClearStage(int stage);
  static void resetClearStage();
  // The stored balance, or the configured first coin when none is stored (not written by reading).
  static int getCoin();
  static void setCoin(int coin);
  static void earnCoin(int amount);
  // False (and nothing changed) when the balance would go below 0.
  static bool spendCoin(int amount);
  static bool isEnoughCoin(int amount);
  // Offers the review prompt when the review rules allow it: at once for delay 0, else after `delay` seconds
  // on the running scene with the whole screen locked meanwhile. False when the rules forbid it.
  static bool checkReview(float delay);

  // The one way down from the player's data to the review prompt: the prompt is a popup, a layer above this one,
  // so the shell installs what opens it at start-up (startUp) instead of this class reaching up. The opener shows
  // the prompt on the running scene and calls onGo when the player chooses "go".
  using ReviewPromptOpener = std::function<void(const std::function<void()>& onGo)>;
  static void setReviewPromptOpener(ReviewPromptOpener opener);

private:
  User() = default;
  ~User() override = default;
};
