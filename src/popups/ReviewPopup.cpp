/*
 * Shows the rating prompt and leaves the meaning of "go" to a listener. The opener creates the
 * popup, wires the listener and adds it to the scene; entering the scene then starts the drop-in.
 * A tap on "go" runs the listener, which for popups from the opener calls the given function first
 * and then starts the animated dismissal.
 */
#include "popups/ReviewPopup.h"

#include <new>

#include "app/Constants.h"
#include "app/SceneManager.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/ResourceHelper.h"
#include "library/QMButton.h"

using engine::Vec2;

namespace {
constexpr float MESSAGE_FONT_SIZE = 33.0f;
constexpr int Z_REVIEW_POPUP = 1010;
}  // namespace

ReviewPopup* ReviewPopup::create() {
  auto* popup = new (std::nothrow) ReviewPopup();
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

void ReviewPopup::openOnRunningScene(const std::function<void()>& onGo) {
  engine::Scene* scene = SceneManager::getScene();
  ReviewPopup* popup = scene ? ReviewPopup::create() : nullptr;
  if (!popup) return;
  // The popup is captured as a plain pointer because the popup itself stores this callable; a
  // counted reference here would make it keep itself alive.
  popup->setOnGoListener([popup, onGo] {
    if (onGo) onGo();
    popup->dismissWithAction(BasePopup::Callback());
  });
  scene->addChild(popup, Z_REVIEW_POPUP);
}

bool ReviewPopup::init() { return BasePopup::init(); }

void ReviewPopup::onEnter() {
  BasePopup::onEnter();
  runEnterAction(Callback());
}

void ReviewPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  setBackgroundColor(constants::COLOR_DIM);
}

void ReviewPopup::initContentView() {
  BasePopup::initContentView();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string folder = constants::DIR_IMAGES_GAME;

  panel = engine::Sprite::create(folder + "VLX_popup_bg_rate_us.png");
  // Title, message and button are children of the panel, so without its picture none of them is
  // built.
  if (!panel) return;
  panel->setPosition(win.width * 0.5f, win.height * 0.5f + 32);
  addContentChild(panel, 0, -1);
  const engine::Size size = panel->getContentSize();
  // Children are placed in the panel's own coordinates, counted from its lower left corner. For a
  // panel of 600 by 500 the middle is (300, 250), the title lands at (300, 416) and the button at
  // (300, 106).
  const Vec2 middle(size.width * 0.5f, size.height * 0.5f);

  if (auto* title =
          engine::Sprite::create(ResourceHelper::getTranslatedImage(folder + "VLX_popup_title_rate_us.png"))) {
    title->setPosition(middle + Vec2(0, 166));
    panel->addChild(title);
  }
  if (auto* message = engine::Label::createWithTTF(ResourceHelper::getLocalizedText(MESSAGE, MESSAGE_KO),
                                                   ResourceHelper::getLocalizedFont(constants::FONT_COMMODORE),
                                                   MESSAGE_FONT_SIZE, engine::Size(), engine::TextHAlignment::CENTER,
                                                   engine::TextVAlignment::CENTER)) {
    message->setTextColor(engine::Color4B(255, 255, 255, 255));
    message->enableShadow(engine::Color4B(0, 0, 0, 153), engine::Size(0, -4), 0);
    message->setAnchorPoint(Vec2(0.5f, 0.5f));
    message->setPosition(middle + Vec2(0, 30));
    // The message and button tags are set on children of the panel, so look them up through
    // getPanel rather than on the popup.
    message->setTag(TAG_MESSAGE);
    panel->addChild(message);
  }
  if (auto* go = QMButton::create(ResourceHelper::getTranslatedImage(folder + "btn_go.png"), engine::Size())) {
    go->setAnchorPoint(Vec2(0.5f, 0.5f));
    go->setPosition(middle + Vec2(0, -144));
    go->setTag(TAG_GO);
    go->setOnClickListener([this](engine::Node*) {
      // The listener may take the popup out of the scene; this reference keeps it and its stored
      // listener alive until the call returns.
      engine::RefPtr<ReviewPopup> self(this);
      if (onGoListener) onGoListener();
    });
    panel->addChild(go);
  }
}

// The overload without a duration forwards to the timed one with 0.25 s, so a change to the
// animation itself belongs in the timed version. The exit pair works the same way.
void ReviewPopup::runEnterAction(const Callback& callback) { runEnterAction(ACTION_SECONDS, callback); }

void ReviewPopup::runEnterAction(float duration, const Callback& callback) { runDropInEnterAction(duration, callback); }

void ReviewPopup::runExitAction(const Callback& callback) { runExitAction(ACTION_SECONDS, callback); }

void ReviewPopup::runExitAction(float duration, const Callback& callback) { runLiftOutExitAction(duration, callback); }

void ReviewPopup::onEnterActionFinished() { BasePopup::onEnterActionFinished(); }
