/*
 * Shows a full-window logo panel and calls a listener when its time is up. create() only builds
 * the view; the owner sets the listener, adds the view to a scene and then calls run(), which
 * starts both the animation and the timer. The end depends on the timer alone, so a missing
 * animation does not hold up the caller.
 */
#include "app/LogoView.h"

#include <new>

#include "app/Constants.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/ui/Widget.h"
#include "library/QMNodeUtils.h"
#include "library/QMSkeletonAnimation.h"

LogoView* LogoView::create() {
  auto* view = new (std::nothrow) LogoView();
  if (view && view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

bool LogoView::init() {
  if (!engine::Node::init()) return false;
  setAnchorPoint(engine::Vec2(0, 0));
  setPosition(0, 0);
  setContentSize(engine::Size());

  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // Added first so that it is drawn behind the animation.
  if (auto* white = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), win.width, win.height)) {
    addChild(white);
  }
  // Nothing below the logo can be touched while it is up.
  if (auto* blocker = QMNodeUtils::createTouchNode()) addChild(blocker);

  animation = QMSkeletonAnimation::create(constants::LOGO_ANIMATION_FILE, 1.0f);
  if (animation) {
    animation->setAnchorPoint(engine::Vec2(0, 0));
    animation->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(animation);
  }
  return true;
}

void LogoView::run() {
  if (animation) {
    // Track 0, played once without looping.
    animation->setAnimation(0, constants::ANIMATION_RUN, false);
    // Pose the first frame at once rather than on the next update.
    animation->update(0);
  }
  scheduleOnce([this](float) { logoFinished(); }, FINISH_SECONDS, SCHEDULE_KEY_FINISHED);
}

// Without a listener nothing happens: the view does not remove itself, so that is left to its
// owner.
void LogoView::logoFinished() {
  if (onFinishedListener) onFinishedListener();
}
