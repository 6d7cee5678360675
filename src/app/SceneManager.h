#pragma once
// The single place where the running scene is switched. Keeps the shown and the previous scene type and the
// scene object, drops switch requests for 0.1 s after an accepted switch, releases the screen-wide touch lock
// and picks the transition (a 0.4 s slide-in from the right only for the game scene).

#include <functional>
#include <vector>

#include "app/SceneType.h"
#include "engine/base/Ref.h"

namespace engine {
class Scene;
}  // namespace engine

struct GiftRewardItem;

class SceneManager : public engine::Ref {
public:
  // Returns an autoreleased scene, or nullptr when the scene could not be built.
  using SceneFactory = std::function<engine::Scene*()>;

  // Scheduler key of the guard that clears `replacing`.
  static constexpr const char* SCHEDULE_KEY_SCENE_ON_ENTER = "SCENE_ON_ENTER";
  static constexpr float REPLACE_GUARD_SECONDS = 0.1f;
  static constexpr float GAME_TRANSITION_SECONDS = 0.4f;

  static SceneManager* getInstance();
  static void destroyInstance();
  // Whether the instance exists (never creates it).
  static bool hasInstance();

  // Builds a new scene of the type; nullptr for NONE or when building fails.
  engine::Scene* createScene(SceneType type);
  void replace(SceneType type, const SceneFactory& factory);
  void replace(SceneType type);
  // Hands the items to the game manager (even when the switch is then dropped), then replace(GAME).
  void replaceGameScene(const std::vector<GiftRewardItem>& items);
  // An item of type -1 (no gift) starts the game with no items.
  void replaceGameScene(const GiftRewardItem& item);

  // True while the back-key lock is set (creates the instance when needed).
  static bool onBackKeyReleased();
  static void setBackKeyLocked(bool locked);
  // The same answer without creating the instance (false without one).
  static bool isBackKeyLocked();
  // These read the instance; without one they answer nullptr / NONE / false.
  static engine::Scene* getScene();
  static SceneType getSceneType();
  static SceneType getPreviousSceneType();
  static bool isGameScene();

  bool isReplacing() const { return replacing; }

private:
  SceneManager() = default;
  ~SceneManager() override;

  SceneType sceneType = SceneType::NONE;
  SceneType previousSceneType = SceneType::NONE;
  engine::Scene* scene = nullptr;  // not owned; the engine's director holds it
  bool replacing = false;
  bool backKeyLocked = false;
};
