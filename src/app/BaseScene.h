#pragma once
// The common base of the splash, title and game scenes: receives the background/foreground custom events and
// the back key, and can swallow every touch through an invisible marker at z-order 999.

#include <vector>

#include "app/QMNodeListener.h"
#include "app/SceneType.h"
#include "engine/scene/Scene.h"

struct GiftRewardItem;

class BaseScene : public engine::Scene, public QMNodeListener {
public:
  // The standard body of a subclass's create(): new (std::nothrow) T, init(), autorelease.
  bool init() override;
  void cleanup() override;

  bool onApplicationEnterBackground() override;
  bool onApplicationEnterForeground() override;
  // False while the scene manager's back-key lock is on; subclasses call it first and stop on false.
  bool onBackKeyReleased() override;
  void onClick(engine::Node* node) override;
  // Shows (true) or hides the touch-lock marker; while shown the scene swallows every touch.
  virtual void setSceneTouchLocked(bool locked);
  // GAME goes through SceneManager::replaceGameScene(items), every other type through replace(type).
  virtual void replaceScene(SceneType type, const std::vector<GiftRewardItem>& items);
  void replaceScene(SceneType type);

  bool isSceneTouchLocked() const;
  engine::Node* getTouchLockLayer() const { return touchLockLayer; }

protected:
  BaseScene() = default;
  ~BaseScene() override;

  // Owned as a child of the scene.
  engine::Node* touchLockLayer = nullptr;
};
