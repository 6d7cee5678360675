/*
 * Plays a private clone of an animation, driven by the engine's actions. init shows the first
 * frame's file and hands over to setAnimation, which stores the clone and the loop count;
 * runAnimation later builds an Animate from that clone and runs it for ever or followed by a
 * callback. The running action is kept so that stopAnimation can cancel it, and the callback with
 * it.
 */
#include "library/QMAnimationSprite.h"

#include <new>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "library/QMNodeUtils.h"

QMAnimationSprite* QMAnimationSprite::create(engine::Animation* animation, int loops) {
  auto* sprite = new (std::nothrow) QMAnimationSprite();
  if (sprite && sprite->init(animation, loops)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

QMAnimationSprite* QMAnimationSprite::create(const std::vector<std::string>& files, float delayPerUnit, int loops) {
  return create(QMNodeUtils::createAnimation(files, delayPerUnit), loops);
}

QMAnimationSprite::~QMAnimationSprite() = default;

bool QMAnimationSprite::init(engine::Animation* source, int loopCount) {
  if (!source || source->getFrames().empty()) return false;
  if (!initWithFile(source->getFrames().front().file)) return false;
  setAnimation(source, loopCount);
  return true;
}

void QMAnimationSprite::setAnimation(engine::Animation* source, int loopCount) {
  if (animation) {
    stopAnimation();
    animation.reset();
  }
  if (!source) return;
  animation = source->clone();
  loops = loopCount;
  // With −1 the clone is one pass long and RepeatForever in runAnimation repeats it; a count such
  // as 3 goes into the clone itself.
  animation->setLoops(loops == -1 ? 1u : static_cast<unsigned>(loops));
}

void QMAnimationSprite::setDelayPerUnit(float delay) {
  if (animation) animation->setDelayPerUnit(delay);
}

void QMAnimationSprite::setSpriteFrame(int index) {
  if (!animation || index < 0 || static_cast<size_t>(index) >= animation->getFrames().size()) return;
  setAnimationFrame(animation->getFrames()[static_cast<size_t>(index)]);
}

void QMAnimationSprite::runAnimation(const FinishCallback& onFinished) {
  stopAnimation();
  if (!animation) return;
  runningAnimation = true;
  animate = engine::Animate::create(animation.get());
  if (loops == -1) {
    runningAction = runAction(engine::RepeatForever::create(animate.get()));
    return;
  }
  runningAction = runAction(engine::Sequence::create({animate.get(), engine::CallFunc::create([this, onFinished] {
                                                        // The listener may remove the sprite from its
                                                        // parent, so this reference holds it until the
                                                        // lambda returns. The flag and the action are
                                                        // cleared before the listener runs: one that calls
                                                        // runAnimation again keeps its new action.
                                                        engine::RefPtr<QMAnimationSprite> self(this);
                                                        runningAnimation = false;
                                                        runningAction.reset();
                                                        if (onFinished) onFinished(this);
                                                      })}));
}

void QMAnimationSprite::stopAnimation() {
  if (runningAction) {
    stopAction(runningAction.get());
    runningAction.reset();
  }
  // Runs even when nothing was playing; without an animation setSpriteFrame ignores the call.
  setSpriteFrame(0);
  runningAnimation = false;
}
