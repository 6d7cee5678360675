#pragma once
// A sprite that plays a frame-by-frame animation a fixed number of times (or for ever) and reports the end.

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Sprite.h"

class QMAnimationSprite : public engine::Sprite {
public:
  using FinishCallback = std::function<void(engine::Node*)>;

  // A sprite on the animation's first frame; nullptr when that frame cannot be shown.
  static QMAnimationSprite* create(engine::Animation* animation, int loops);
  static QMAnimationSprite* create(const std::vector<std::string>& files, float delayPerUnit, int loops);

  virtual bool init(engine::Animation* animation, int loops);
  virtual bool init(engine::Animation* animation) { return init(animation, -1); }
  // Keeps a copy of the animation; loops −1 plays for ever.
  virtual void setAnimation(engine::Animation* animation, int loops);
  virtual void setDelayPerUnit(float delay);
  virtual void setSpriteFrame(int index);
  // Restarts from the first frame; onFinished runs once after the last loop (never for −1).
  virtual void runAnimation(const FinishCallback& onFinished);
  // Stops, shows frame 0, and drops the pending finish.
  virtual void stopAnimation();
  virtual engine::Animation* getAnimation() const { return animation.get(); }
  virtual bool isRunningAnimation() const { return runningAnimation; }
  virtual void setRunningAnimation(bool running) { runningAnimation = running; }
  virtual engine::Animate* getAnimate() const { return animate.get(); }
  int getLoops() const { return loops; }

protected:
  QMAnimationSprite() = default;
  ~QMAnimationSprite() override;

private:
  engine::RefPtr<engine::Animation> animation;
  int loops = -1;
  bool runningAnimation = false;
  engine::RefPtr<engine::Animate> animate;
  engine::RefPtr<engine::Action> runningAction;
};
