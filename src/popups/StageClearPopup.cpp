/*
 * Shows the cleared stage's number, a caption and a next button over a dimmed background. The
 * widgets depend on the stage data, so they are built in a step of their own after the base
 * initialisation and not in the content view override. Entering and leaving use a duration of
 * zero. The next button only reports the tap; closing the popup is up to the listener.
 */
#include "popups/StageClearPopup.h"

#include <new>

#include "app/Constants.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMButton.h"
#include "library/QMStringUtils.h"
#include "library/QMUIInfo.h"

using engine::Vec2;

namespace {
constexpr float NEXT_ZOOM = -0.03f;
const Vec2 NEXT_POSITION{196.0f, 265.0f};
}  // namespace

StageClearPopup* StageClearPopup::create(const StageData& stage) {
  auto* popup = new (std::nothrow) StageClearPopup();
  if (popup && popup->init(stage)) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool StageClearPopup::init(const StageData& stage) {
  if (!BasePopup::init()) return false;
  // Stored only after the base init, so nothing which that init calls, such as an override of a
  // view step, may read stageData. initBg needs the number and therefore has to follow this line.
  stageData = stage;
  initBg();
  return true;
}

void StageClearPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void StageClearPopup::initContentView() { BasePopup::initContentView(); }

// Adds the widgets to the popup node itself, not to the content view. Each is skipped on its own
// when it cannot be created, and the others still appear.
void StageClearPopup::initBg() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string folder = constants::DIR_IMAGES_GAME;

  const QMUIInfo captionInfo(TAG_CAPTION, Vec2(0.5f, 0.5f), Vec2(win.width * 0.5f, win.height * 0.5f + 16),
                             ResourceHelper::getTranslatedImage(folder + "clear_text_clear.png"));
  if (auto* caption = engine::Sprite::create(captionInfo.file)) {
    captionInfo.apply(caption);
    addChild(caption, 0);
  }
  if (auto* number = engine::Label::createWithTTF(QMStringUtils::toString(stageData.stage),
                                                  constants::FONT_ROBOTO_BLACK, STAGE_FONT_SIZE, engine::Size(),
                                                  engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER)) {
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The number sits 76 above the caption: in a window 1280 high their centres are at 732 and
    // 656.
    number->setPosition(win.width * 0.5f, win.height * 0.5f + 92);
    number->setTag(TAG_STAGE);
    addChild(number, 0);
  }
  if (auto* next = QMButton::create(folder + "clear_btn_next_stage.png", engine::Size())) {
    next->setZoomScale(NEXT_ZOOM);
    next->setAnchorPoint(Vec2(0.5f, 0.5f));
    // A fixed point, unlike the caption and number, which follow the window size.
    next->setPosition(NEXT_POSITION);
    next->setTag(TAG_NEXT);
    next->setOnClickListener([this](engine::Node*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      // Holds the popup while the listener runs, since the listener may remove it and would
      // otherwise free the callable being executed.
      engine::RefPtr<StageClearPopup> self(this);
      if (onNextListener) onNextListener();
    });
    addChild(next, 0);
  }
}

void StageClearPopup::onEnter() {
  BasePopup::onEnter();
  runEnterAction(Callback());
}

// Zero seconds is passed to the base class's timed overload, which also receives the callback; the
// exit below does the same.
void StageClearPopup::runEnterAction(const Callback& callback) { BasePopup::runEnterAction(0, callback); }

void StageClearPopup::runExitAction(const Callback& callback) { BasePopup::runExitAction(0, callback); }

void StageClearPopup::onEnterActionFinished() { BasePopup::onEnterActionFinished(); }
