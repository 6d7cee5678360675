/*
 * Gives callers one shared object with sign-in, leaderboard and achievement calls whose inline
 * bodies ignore their arguments, so calling code compiles and runs without platform checks.
 */
#pragma once
// Leaderboards and achievements: not available on this platform; every operation does nothing.

#include <string>

namespace quelmar {

class PluginPlay {
public:
  static PluginPlay* getInstance();
  static void destroyInstance();

  void signIn() {}
  void signOut() {}
  // Stays false even after signIn(), so code must not wait for it to turn true; getPlayerId()
  // likewise stays empty.
  bool isSignedIn() const { return false; }
  std::string getPlayerId() const { return {}; }
  void showLeaderboard(const std::string& leaderboardId) { (void)leaderboardId; }
  void showAllLeaderboards() {}
  void submitScore(const std::string& leaderboardId, long score) {
    (void)leaderboardId;
    (void)score;
  }
  void showAchievements() {}
  void unlockAchievement(const std::string& achievementId) { (void)achievementId; }
  void incrementAchievement(const std::string& achievementId, int steps) {
    (void)achievementId;
    (void)steps;
  }
  void setSteps(const std::string& achievementId, int steps) {
    (void)achievementId;
    (void)steps;
  }

private:
  PluginPlay() = default;
};

}  // namespace quelmar
