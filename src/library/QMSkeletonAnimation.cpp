/*
 * Loads a skeleton with its atlas, centres it in the window and plays an animation on track 0. The
 * completion listener set by runAnimation() can take the node out of its parent, so both the step
 * and the listener hold a reference to it.
 */
#include "library/QMSkeletonAnimation.h"

#include <new>

#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "library/QMStringUtils.h"

QMSkeletonAnimation* QMSkeletonAnimation::create(const std::string& jsonFile, float scale) {
  auto* node = new (std::nothrow) QMSkeletonAnimation();
  const std::string atlasFile = QMStringUtils::replaceAll(jsonFile, ".json", ".atlas");
  if (node && node->initWithJsonFile(jsonFile, atlasFile, scale)) {
    node->autorelease();
    return node;
  }
  // A node that failed to load is not in the autorelease pool yet, so it is freed directly.
  delete node;
  return nullptr;
}

void QMSkeletonAnimation::initialize() {
  engine::skeleton::SkeletonAnimation::initialize();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setAnchorPoint(engine::Vec2(0, 0));
  setPosition(win.width * 0.5f, win.height * 0.5f);
}

void QMSkeletonAnimation::update(float dt) {
  // A completion callback may remove this node while the runtime steps it.
  engine::RefPtr<QMSkeletonAnimation> self(this);
  engine::skeleton::SkeletonAnimation::update(dt);
}

engine::skeleton::TrackEntry* QMSkeletonAnimation::runAnimation(const std::string& name, bool removeOnFinished,
                                                                const CompleteCallback& onComplete) {
  auto* entry = setAnimation(0, name, false);
  if (!entry) return nullptr;
  if (onComplete || removeOnFinished) {
    entry->setCompleteListener([this, removeOnFinished, onComplete](engine::skeleton::TrackEntry* finished) {
      engine::RefPtr<QMSkeletonAnimation> self(this);
      // The callback runs before the removal, so it still finds the node under its parent unless
      // it removes it itself.
      if (onComplete) onComplete(finished);
      if (removeOnFinished) removeFromParent();
    });
  }
  return entry;
}
