/*
 * Turns one finger's drag into haircut strokes and carries the view from stage to stage. Touches
 * pass through onTouchBegan and onTouchMoved to onCutStart and onCutting, which either reports a
 * game over for leaving the line or has the customer cut hair and then checks for completion.
 * Three flags steer this: touchLocked refuses input, cutting marks a stroke with its looping
 * sound, and stageCleared covers the gap between the last cut and its delayed report. Stage events
 * reset or set these flags, so a new flag needs a place in both onStageChanged and onStageRestart.
 */
#include "game/GameView.h"

#include <new>

#include "app/Constants.h"
#include "app/RemoveListeners.h"
#include "app/SceneManager.h"
#include "data/QMDirector.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/event/Touch.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/Customer.h"
#include "game/Database.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"
#include "game/GameTimer.h"
#include "game/StageEventBindings.h"
#include "game/StageProgressBar.h"
#include "library/Log.h"
#include "library/QMAudioEngine.h"
#include "library/QMMath.h"
#include "library/QMNodeUtils.h"
#include "library/QMSkeletonAnimation.h"

using engine::Vec2;

namespace {
constexpr const char* CLIPPER_FILE = "images/game/tress_baricang.png";
constexpr const char* TUTORIAL_FILE = "images/game/tutorial.json";
constexpr int Z_BACKGROUND = -2;
constexpr int Z_CUSTOMER = 0;
constexpr int Z_WIDGETS = 1;
constexpr int Z_CLIPPER = 10;
constexpr float TUTORIAL_LOCK_SECONDS = 1.0f;
constexpr float SLIDE_EASE_RATE = 3.0f;
}  // namespace

GameView* GameView::create() {
  auto* node = new (std::nothrow) GameView();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

// Builds the children first and the listeners last, since the callbacks use the children without
// null checks. A false return makes create() delete the half-built view.
bool GameView::init() {
  if (!engine::Node::init()) return false;
  QMNodeUtils::createWinSizeNode(this);
  const engine::Size win = engine::Director::getInstance()->getWinSize();

  background = engine::Sprite::create();
  background->setAnchorPoint(Vec2(0.5f, 0.5f));
  background->setPosition(win.width * 0.5f, win.height * 0.5f);
  addChild(background, Z_BACKGROUND);

  progressBar = StageProgressBar::create();
  addChild(progressBar, Z_WIDGETS);

  timer = GameTimer::create();
  timer->setOnTimeoutListener([this] { onTimeout(); });
  addChild(timer, Z_WIDGETS);

  clipper = engine::Sprite::create(CLIPPER_FILE);
  clipper->setVisible(false);
  // The anchor is the middle of one edge, so that point sits on the touch and setRotation swings
  // the rest of the clipper around it.
  clipper->setAnchorPoint(Vec2(0.5f, 1.0f));
  const float clipperWidth = clipper->getContentSize().width;
  // Scales by width alone and keeps the proportions: an image 210 wide gets 105 / 210 = 0.5. The
  // test avoids dividing by zero when the image has no width.
  if (clipperWidth > 0) clipper->setScale(CLIPPER_WIDTH / clipperWidth);
  addChild(clipper, Z_CLIPPER);

  customer = Customer::create();
  if (!customer) return false;
  customer->setOnHaircutProgressListener([this](float percentage) { onHaircutProgress(percentage); });
  addChild(customer, Z_CUSTOMER);

  // Game events are bound in the game scene only; in any other scene the view still draws and
  // takes touches but follows no stage events.
  if (SceneManager::isGameScene()) {
    auto* listener = GameEventListener::create(this);
    listener->onGameReset = [this] { onGameReset(); };
    listener->onGamePause = [this] { onGamePause(); };
    listener->onGameResume = [this] { onGameResume(); };
    listener->onGameOver = [this] { onGameOver(); };
    bindStageEvents(listener, this);
    GameManager::getEventDispatcher()->addListener(listener);
  }

  auto* touchListener = engine::EventListenerTouchOneByOne::create();
  // A touch claimed by onTouchBegan goes no further, and that includes touches that land outside
  // the hair.
  touchListener->setSwallowTouches(true);
  touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
  touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { onTouchMoved(touch); };
  touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { onCutEnd(touch); };
  // A cancelled touch ends the stroke like a lifted finger; otherwise the clipper and the
  // repeating sound would stay on after an interruption.
  touchListener->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) { onCutEnd(touch); };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener, this);
  return true;
}

// The listeners' lambdas hold a bare pointer to this view, so they are detached here, before the
// base class tears the node down.
void GameView::cleanup() {
  removeListeners(this);
  engine::Node::cleanup();
}

bool GameView::isInsideHair(const Vec2& location) const {
  return QMNodeUtils::getBoundingBoxInWorld(customer->getHair(), 1.0f, 1.0f).containsPoint(location);
}

bool GameView::onTouchBegan(engine::Touch* touch) {
  // Returning false drops the whole touch, so no move or end follows for it. Only the finger with
  // id 0 cuts; further fingers are ignored.
  if (touchLocked || touch->getId() != 0) return false;
  removeTutorial();
  // A touch outside the hair is still claimed, because the drag may enter the hair later and
  // onTouchMoved then starts the stroke.
  if (isInsideHair(touch->getLocation())) onCutStart(touch);
  return true;
}

void GameView::onTouchMoved(engine::Touch* touch) {
  // The lock is tested again because it can be set while the finger is down, for example by a game
  // over; without this the next move would start a new stroke.
  if (touchLocked) return;
  // Moving outside the hair box neither cuts nor loses the game. The stroke stays open until the
  // finger lifts, so clipper and sound remain.
  if (!isInsideHair(touch->getLocation())) return;
  if (!cutting) onCutStart(touch);
  onCutting(touch);
}

void GameView::onCutStart(engine::Touch* touch) {
  // A repeated start is ignored, which keeps the sound from being started and scheduled twice.
  if (cutting) return;
  cutting = true;
  clipper->setVisible(true);
  clipper->setRotation(0);
  clipper->setPosition(touch->getLocation());
  // Reference point for the turn test in onCutting; it moves on only when the clipper turns.
  lastClipperPosition = touch->getLocation();
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_03);
  schedule(
      [](float) {
        QMAudioEngine::stop(constants::SOUND_EFFECT_03);
        QMAudioEngine::playEffect(constants::SOUND_EFFECT_03);
      },
      SOUND_LOOP_SECONDS, SCHEDULER_SOUND_HAIRCUT_LOOP);
}

// Handles one move of the stroke: first the line test, then the clipper, then the cut and the
// completion check. The order matters, since a point off the line must end the game before any
// hair is cut there.
void GameView::onCutting(engine::Touch* touch) {
  const Vec2 current = touch->getLocation();
  const Vec2 previous = touch->getPreviousLocation();
  // After the clear the line no longer counts, so a finger still dragging during the short delay
  // cannot turn a won stage into a loss.
  if (!stageCleared && !customer->isContainsMissionPoints(current, GameManager::getInstance()->getCurrentStage())) {
    GameManager::onGameOver(false);
    return;
  }
  // Moves shorter than one unit give no dependable direction, so they are skipped after the line
  // test.
  if (current.distance(previous) < 1.0f) return;

  clipper->setPosition(current);
  const float angle = QMMath::getDegree(previous, current);
  const float half = HaircutPoints::CUT_SIZE * 0.5f;
  // The clipper turns only once the finger has left a square of CUT_SIZE centred on the last
  // turning point. This hides jitter: with a size of 40, a move of 15 to the side keeps the old
  // rotation and a move of 25 takes the new one. The cut itself uses the fresh angle either way.
  const engine::Rect turnBox(lastClipperPosition.x - half, lastClipperPosition.y - half, HaircutPoints::CUT_SIZE,
                             HaircutPoints::CUT_SIZE);
  if (!turnBox.containsPoint(current)) {
    clipper->setRotation(angle);
    lastClipperPosition = current;
  }
  customer->haircut(touch, angle);

  if (stageCleared) return;
  if (checkStageClear()) {
    // Set before the delayed call, so later moves cannot schedule a second clear and onTimeout
    // knows that the stage is won.
    stageCleared = true;
    QMDirector::postDelayed(
        this,
        [this] {
          // The finger may still be down at this point, so the stroke is closed here instead of
          // waiting for onCutEnd.
          stopCutting();
          GameManager::onStageClear(false);
        },
        CLEAR_DELAY_SECONDS, false);
  }
}

// Shared end of a stroke for lifting, clearing and game over. It may run with no stroke open,
// hence the isScheduled test.
void GameView::stopCutting() {
  cutting = false;
  clipper->setVisible(false);
  if (isScheduled(SCHEDULER_SOUND_HAIRCUT_LOOP)) unschedule(SCHEDULER_SOUND_HAIRCUT_LOOP);
  QMAudioEngine::stop(constants::SOUND_EFFECT_03);
}

void GameView::onCutEnd(engine::Touch* touch) {
  (void)touch;
  stopCutting();
}

void GameView::onHaircutProgress(float percentage) { progressBar->setPercentage(percentage); }

void GameView::onTimeout() {
  // The last point is already cut and the clear is on its way (it is reported 0.2 s later): a clock running out
  // in between must not also end the stage as a time-out, which would persist the clear and open the failure
  // result over it.
  if (stageCleared) {
    engine::log::debug("GameView::onTimeout ignored: the stage is cleared");
    return;
  }
  // True marks a time-out; onCutting passes false for leaving the line.
  GameManager::onGameOver(true);
}

bool GameView::checkStageClear() const { return customer->isHaircutComplete(); }

void GameView::runTutorial() {
  progressBar->setVisible(false);
  // Drops a tutorial left from an earlier run, so a quick restart does not stack two under the
  // same tag.
  removeChildByTag(TAG_TUTORIAL);
  if (auto* tutorial = QMSkeletonAnimation::create(TUTORIAL_FILE, 1.0f)) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    tutorial->setTag(TAG_TUTORIAL);
    tutorial->setAnchorPoint(Vec2(0, 0));
    tutorial->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(tutorial);
    tutorial->runAnimation(constants::ANIMATION_RUN, false, [this](engine::skeleton::TrackEntry*) {
      quelmar::Log::d("tutorial finished!");
      removeChildByTag(TAG_TUTORIAL);
      progressBar->setVisible(true);
    });
  }
  // Input is held for a second so that a stray tap cannot dismiss the tutorial at once, since the
  // first accepted touch removes it.
  touchLocked = true;
  QMDirector::postDelayed(
      this, [this] { touchLocked = false; }, TUTORIAL_LOCK_SECONDS, false);
}

// Runs on each accepted touch, also with no tutorial up, where it merely leaves the progress bar
// visible.
void GameView::removeTutorial() {
  removeChildByTag(TAG_TUTORIAL);
  progressBar->setVisible(true);
}

// Stretches the picture to fill the window, each axis on its own: 640 x 960 in a window of 320 x
// 960 gives scales 0.5 and 1. Proportions may change.
void GameView::updateBackground(const StageData& stage) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  background->setTexture(stage.background);
  const engine::Size size = background->getContentSize();
  if (size.width > 0 && size.height > 0) {
    background->setScaleX(win.width / size.width);
    background->setScaleY(win.height / size.height);
  }
}

bool GameView::isTutorialStage(const StageData& stage) const {
  return stage.stage == Database::getInstance()->getFirstStage().stage;
}

void GameView::onGameReset() { touchLocked = false; }

void GameView::onGamePause() { QMNodeUtils::recursivePause(this); }

void GameView::onGameResume() { QMNodeUtils::recursiveResume(this); }

void GameView::onGameOver() {
  // Locks before stopping, so the finger that lost the game cannot open another stroke while it
  // stays down.
  touchLocked = true;
  stopCutting();
  engine::Device::vibrate(0.1f);
}

void GameView::onStageChanged(const StageData& stage) {
  touchLocked = false;
  cutting = false;
  stageCleared = false;
  updateBackground(stage);
  // Must follow the flag reset above, because runTutorial sets touchLocked itself and the reset
  // would undo it.
  if (isTutorialStage(stage)) runTutorial();
}

void GameView::onStageRestart(const StageData& stage) {
  touchLocked = false;
  cutting = false;
  stageCleared = false;
  if (isTutorialStage(stage)) runTutorial();
}

void GameView::onStageClear(const StageData& stage) {
  (void)stage;
  touchLocked = true;
}

// Swaps customers behind a slide. The order is essential: hide the widgets, photograph the old
// view, and only then load the next stage and move the view off to the right.
void GameView::onMoveNextStage(const StageData& stage) {
  (void)stage;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  progressBar->setVisible(false);
  timer->setVisible(false);

  // The picture of the view as it is now slides out to the left while the view slides in from the right.
  if (auto* capture = engine::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height))) {
    capture->beginWithClear(0, 0, 0, 0);
    // Draws this node and its children into the texture. The bar and the clock are already hidden,
    // so they do not slide out with the old picture.
    visit(capture->getRenderer(), engine::AffineTransform::identity(), 0);
    capture->end();
    auto* snapshot = engine::Sprite::createWithTexture(capture->getTexture());
    snapshot->setAnchorPoint(Vec2(0.5f, 0.5f));
    snapshot->setPosition(win.width * 0.5f, win.height * 0.5f);
    if (auto* scene = SceneManager::getScene()) {
      // The snapshot hangs on the scene and not on this view, which is about to move itself; one
      // layer higher keeps it in front.
      scene->addChild(snapshot, getLocalZOrder() + 1);
      snapshot->runAction(engine::Sequence::create(
          {engine::EaseIn::create(engine::MoveBy::create(SLIDE_SECONDS, Vec2(-win.width, 0)), SLIDE_EASE_RATE),
           engine::RemoveSelf::create()}));
    }
  }

  const StageData next = GameManager::getInstance()->getStage();
  updateBackground(next);
  customer->prepareMoveNextStage(next);
  setPosition(win.width, 0);
  // Same duration and easing as the snapshot, over the same distance, so the two pictures stay
  // edge to edge. The end is reported to GameManager.
  runAction(engine::Sequence::create(
      {engine::EaseIn::create(engine::MoveTo::create(SLIDE_SECONDS, Vec2(0, 0)), SLIDE_EASE_RATE),
       engine::CallFunc::create([] { GameManager::onMoveNextStageFinished(); })}));
}

void GameView::onMoveNextStageFinished(const StageData& stage) {
  (void)stage;
  progressBar->setVisible(true);
  timer->setVisible(true);
}
