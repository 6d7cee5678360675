/*
 * Builds the title screen from the player's progress and plays the clipper sweep that leads into
 * the game. init() lays out the picture and then the menu, and taps arrive in onClick(), which
 * tells the areas apart by tag. A start tap either opens a notice, when no stage is left, or locks
 * touches and runs two things side by side: the clipper's move, which ends in finishStart(), and a
 * repeating shave() that wipes the caption behind it. The nodes are found again by their tags, so
 * a picture that failed to load is simply passed over.
 */
#include "app/MainScene.h"

#include <algorithm>
#include <new>

#include "app/Constants.h"
#include "data/QMDirector.h"
#include "data/User.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/Customer.h"
#include "game/Database.h"
#include "game/GiftType.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMNodeUtils.h"
#include "library/QMSystemUtils.h"
#include "plugins/QMAnalytics.h"
#include "popups/ExitAlertPopup.h"
#include "popups/PopupManager.h"

using engine::Vec2;

namespace {

constexpr float TITLE_OFFSET_Y = 232.0f;
// From the window's centre. In a 720 x 1280 window the area is centred on (260, 970) and spans x
// 85 to 435 and y 870 to 1070.
const Vec2 CREDIT_AREA_OFFSET{-100.0f, 330.0f};
const engine::Size CREDIT_AREA_SIZE{350.0f, 200.0f};
constexpr float START_AREA_FRACTION = 0.8f;
constexpr float SETTING_FROM_RIGHT = 61.0f;
constexpr float SETTING_FROM_TOP = 58.0f;
// Negative, so the button shrinks while pressed instead of growing.
constexpr float SETTING_ZOOM = -0.07f;
constexpr float PARTICLE_RAISE = 10.0f;
const engine::Color4F HAIR_YELLOW{1.0f, 227.0f / 255.0f, 0.0f, 1.0f};

engine::Size winSize() { return engine::Director::getInstance()->getWinSize(); }

// A window-sized-or-smaller invisible area whose click reaches the scene's onClick.
engine::ui::Widget* tapArea(MainScene* scene, const engine::Size& size, const Vec2& centre, int tag) {
  auto* area = QMNodeUtils::createTouchNode();
  if (!area) return nullptr;
  area->setContentSize(size);
  area->setAnchorPoint(Vec2(0.5f, 0.5f));
  area->setPosition(centre);
  area->setTag(tag);
  // The area captures itself as a plain pointer, which holds because the listener belongs to that
  // same area. The scene is the area's parent and so must outlive its clicks too.
  area->addClickEventListener([scene, area](engine::Ref*) { scene->onClick(area); });
  return area;
}

}  // namespace

MainScene* MainScene::create() {
  auto* scene = new (std::nothrow) MainScene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool MainScene::init() {
  if (!BaseScene::init()) return false;
  quelmar::QMAnalytics::setCurrentScreen(constants::SCREEN_MAIN, "");
  initBg();
  initMenu();
  return true;
}

void MainScene::initBg() {
  const engine::Size win = winSize();
  const Vec2 centre(win.width * 0.5f, win.height * 0.5f);
  auto* database = Database::getInstance();

  const int clearStage = database->clampClearStage(User::getClearStage());
  // A returned stage number of 0 means that nothing was found, which is what both fallbacks below
  // test. With nothing cleared the lookups are stage 0, then stage 3, then the first stage after
  // 0.
  StageData stage = database->getStage(clearStage);
  // A fresh install has cleared stage 0, which does not exist: show a stage a little ahead instead, or the first
  // one to play when the content has no such stage (its numbers start higher).
  if (stage.stage == 0) stage = database->getStage(clearStage + 3);
  if (stage.stage == 0) stage = database->getStageAfter(clearStage);
  shownStage = stage.stage;

  if (!stage.background.empty()) {
    if (auto* background = engine::Sprite::create(stage.background)) {
      const engine::Size size = background->getContentSize();
      background->setPosition(centre);
      // Each axis is scaled on its own to fill the window, so proportions may change: a 720 x 1280
      // picture in a 720 x 1440 window gets 1.0 across and 1.125 up. The check avoids dividing by
      // zero for an empty picture.
      if (size.width > 0 && size.height > 0) {
        background->setScaleX(win.width / size.width);
        background->setScaleY(win.height / size.height);
      }
      addChild(background);
    }
  }

  if (auto* customer = Customer::create()) {
    customer->setCustomer(stage.customer);
    customer->setBodyColor(stage.bodyColor);
    addChild(customer);
  }

  if (auto* title = engine::Sprite::create(
          ResourceHelper::getLocalizedImage(std::string(constants::DIR_IMAGES_MAIN) + "tress_title.png"))) {
    title->setPosition(centre + Vec2(0, TITLE_OFFSET_Y));
    addChild(title);
  }

  if (auto* credit = tapArea(this, CREDIT_AREA_SIZE, centre + CREDIT_AREA_OFFSET, TAG_CREDIT_AREA)) {
    // This area lies inside the start area, so it needs the higher z-order; otherwise a tap on it
    // would start the game.
    addChild(credit, Z_CREDIT_AREA);
  }
}

void MainScene::initMenu() {
  const engine::Size win = winSize();
  const Vec2 centre(win.width * 0.5f, win.height * 0.5f);

  if (auto* setting =
          QMButton::create(std::string(constants::DIR_IMAGES_GAME) + "tress_btn_setting.png", engine::Size())) {
    setting->setTag(TAG_SETTING_BUTTON);
    setting->setZoomScale(SETTING_ZOOM);
    setting->setPosition(win.width - SETTING_FROM_RIGHT, win.height - SETTING_FROM_TOP);
    setting->setOnClickListener([this](engine::Node* node) { onClick(node); });
    addChild(setting, Z_MENU);
  }

  if (auto* clipper = engine::Sprite::create(std::string(constants::DIR_IMAGES_MAIN) + "tress_baricang_main.png")) {
    clipper->setTag(TAG_CLIPPER);
    const Vec2 at(win.width, CLIPPER_Y);
    clipper->setPosition(at);
    addChild(clipper, Z_MENU);
    // The first leg goes from the middle to the bottom; after that the clipper swings between the
    // two ends, twice that distance in the same time.
    clipper->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(BOB_SECONDS, at + Vec2(0, -BOB_HEIGHT)),
                                  engine::MoveTo::create(BOB_SECONDS, at + Vec2(0, BOB_HEIGHT))})));
  }

  stencil = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), win.width, win.height * 0.5f);
  if (stencil) {
    stencil->setVisible(false);
    stencil->setAnchorPoint(Vec2(0, 0));
    stencil->setPosition(0, 0);
  }
  auto* clipping = engine::ClippingNode::create(stencil);
  if (clipping) {
    // Inverted, the node hides its content where the stencil is drawn. The stencil stays invisible
    // until the start, so the whole caption shows before that.
    clipping->setInverted(true);
    clipping->setTag(TAG_CLIPPING_NODE);
    clipping->setAnchorPoint(Vec2(0.5f, 0.5f));
    // With the window's size and a centred anchor, the node's own origin falls on the window's
    // corner. The caption and the stencil can therefore be placed in window coordinates.
    clipping->setContentSize(win);
    clipping->setPosition(centre);
    addChild(clipping);

    if (auto* caption = engine::Sprite::create(
            ResourceHelper::getLocalizedImage(std::string(constants::DIR_IMAGES_MAIN) + "tress_taptostart.png"))) {
      caption->setTag(TAG_CAPTION);
      caption->setPosition(win.width * 0.5f, CAPTION_Y);
      clipping->addChild(caption);
      // The endless blink is started from a callback because an action that never ends cannot be a
      // step of a Sequence.
      caption->runAction(
          engine::Sequence::create({engine::DelayTime::create(BLINK_DELAY_SECONDS), engine::CallFunc::create([caption] {
                                      caption->runAction(engine::RepeatForever::create(engine::Blink::create(1.0f, 1)));
                                    })}));
    }
  }

  // In a 720 x 1280 window this covers x 72 to 648 and y 128 to 1152, which leaves the setting
  // button's centre at (659, 1222) outside it.
  if (auto* start = tapArea(this, engine::Size(win.width * START_AREA_FRACTION, win.height * START_AREA_FRACTION),
                            centre, TAG_START_AREA)) {
    addChild(start);
  }
}

void MainScene::onEnterTransitionDidFinish() {
  BaseScene::onEnterTransitionDidFinish();
  QMAudioEngine::playBGM(constants::SOUND_BGM_01, true);
}

void MainScene::onClick(engine::Node* node) {
  if (!node) return;
  const int tag = node->getTag();
  // The start area is left out because replaceGameScene() plays a sound of its own when the game
  // really starts.
  if (tag != TAG_START_AREA) QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  switch (tag) {
    case TAG_CREDIT_AREA:
      quelmar::QMAnalytics::logEvent(constants::EVENT_CREDIT);
      if (BasePopup* popup = PopupManager::show(PopupType::CREDIT, -1)) popup->setLocalZOrder(Z_CREDIT_POPUP);
      break;
    case TAG_START_AREA: replaceGameScene(); break;
    case TAG_SETTING_BUTTON: PopupManager::show(PopupType::SETTING, -1); break;
    default: break;
  }
}

void MainScene::replaceGameScene() {
  auto* database = Database::getInstance();
  // When the last stage is already cleared there is nothing to play. This returns before touches
  // are locked or `starting` is set, so the title stays usable.
  if (database->getLastStage().stage == database->clampClearStage(User::getClearStage())) {
    // The notice plays its own music; the title's comes back when it closes.
    if (BasePopup* notice = PopupManager::show(PopupType::UPDATE_COMING_SOON, -1)) {
      notice->setOnDismissListener([](engine::Node*) { QMAudioEngine::playBGM(constants::SOUND_BGM_01, true); });
    }
    return;
  }
  QMAudioEngine::playEffect(std::string(constants::DIR_SOUNDS) + "effect_02.mp3");
  // Keeps a second tap from starting another sweep; finishStart() lifts the lock.
  QMDirector::getInstance()->setScreenTouchLocked(true);
  // The touch lock does not cover the back key, so onBackKeyReleased() checks this flag.
  starting = true;

  const engine::Size win = winSize();
  if (auto* clipper = getChildByTag(TAG_CLIPPER)) {
    // The endless bobbing would otherwise go on setting the position against the sweep.
    clipper->stopAllActions();
    clipper->runAction(engine::Sequence::create(
        {engine::MoveTo::create(SWEEP_SECONDS, Vec2(win.width - SWEEP_END_FROM_RIGHT, SWEEP_END_Y)),
         engine::DelayTime::create(SWEEP_HOLD_SECONDS), engine::CallFunc::create([this] { finishStart(); })}));
  } else {
    // Without the clipper picture the game still starts, after the same total time as the sweep
    // and its hold.
    scheduleOnce([this](float) { finishStart(); }, SWEEP_SECONDS + SWEEP_HOLD_SECONDS, "START_WITHOUT_CLIPPER");
  }
  if (auto* clipping = getChildByTag(TAG_CLIPPING_NODE)) {
    if (auto* caption = clipping->getChildByTag(TAG_CAPTION)) {
      caption->stopAllActions();
      // The blink may have been stopped in its hidden half, so the caption is made visible again
      // for the shave.
      caption->setVisible(true);
    }
  }
  if (stencil) stencil->setVisible(true);
  schedule([this](float) { shave(); }, SHAVE_INTERVAL_SECONDS, SCHEDULE_KEY_CLIPPING);
}

// Runs repeatedly during the sweep: it moves the stencil to the clipper's left edge, which hides
// the caption to the right of it, and drops a burst of hair there.
void MainScene::shave() {
  auto* clipper = getChildByTag(TAG_CLIPPER);
  if (!clipper) {
    unschedule(SCHEDULE_KEY_CLIPPING);
    return;
  }
  const engine::Rect box = QMNodeUtils::getBoundingBoxInWorld(clipper);
  // Clamped at the window's left side: an edge at 200 puts the stencil at 200, while an edge at
  // -40 puts it at 0, and reaching 0 ends the shaving below.
  const float x = std::max(0.0f, box.getMinX());
  if (stencil) stencil->setPosition(x, 0);

  if (auto* particles = engine::ParticleSystemQuad::create(constants::FILE_HAIR_PARTICLE)) {
    particles->setAnchorPoint(Vec2(0.5f, 0.5f));
    particles->setPosition(box.getMinX(), box.getMidY() + PARTICLE_RAISE);
    particles->setStartColor(HAIR_YELLOW);
    particles->setEndColor(HAIR_YELLOW);
    // Every tick adds a new particle system, so each has to remove itself or they would pile up in
    // the scene.
    particles->setAutoRemoveOnFinish(true);
    addChild(particles, clipper->getLocalZOrder());
  }
  if (x == 0) unschedule(SCHEDULE_KEY_CLIPPING);
}

void MainScene::finishStart() {
  if (auto* clipping = getChildByTag(TAG_CLIPPING_NODE)) clipping->setVisible(false);
  // The lock belongs to the shared director rather than to this scene, so it would carry over into
  // the game if it were not lifted here.
  QMDirector::getInstance()->setScreenTouchLocked(false);
  replaceScene(SceneType::GAME, {});
}

bool MainScene::onBackKeyReleased() {
  if (!BaseScene::onBackKeyReleased()) return false;
  // The game is already on its way in: an alert now would vanish with the title a moment later.
  if (starting) return false;
  // An open popup keeps the exit alert from being stacked on top of it.
  if (PopupManager::getPopupCount() != 0) return false;
  QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
  // The manager returns the base type, so the cast is needed to reach the exit listener; it also
  // covers a popup that was not created.
  if (auto* alert = dynamic_cast<ExitAlertPopup*>(PopupManager::show(PopupType::EXIT_APP, -1))) {
    alert->setOnExitAppListener([] { QMSystemUtils::exitApp(); });
  }
  return true;
}
