/*
 * Draws the stage gauge near the top of the window, between the current stage number on the left
 * and the next on the right. init() builds the nodes and then registers a listener with the game
 * manager's dispatcher, so stage events reset the gauge and renew the numbers. The fill itself
 * comes from outside through setPercentage(). cleanup() takes the listener off again.
 */
#include "game/StageProgressBar.h"

#include <new>
#include <string>

#include "app/Constants.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/GameEventListener.h"
#include "game/GameManager.h"
#include "library/QMNodeUtils.h"

using engine::Vec2;

namespace {
constexpr float LABEL_FONT_SIZE = 40;
constexpr float LABEL_OFFSET_X = 190;
constexpr float BAR_OFFSET_FROM_TOP = 58;

// Both numbers share this set-up; the caller adds the returned label to a parent.
engine::Label* stageLabel(const std::string& text, const Vec2& position) {
  auto* label = engine::Label::createWithTTF(text, constants::FONT_ROBOTO_BLACK, LABEL_FONT_SIZE);
  label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setTextColor(engine::Color4B(0, 0, 0, 255));
  label->setPosition(position);
  return label;
}
}  // namespace

StageProgressBar* StageProgressBar::create() {
  auto* node = new (std::nothrow) StageProgressBar();
  if (node && node->init()) {
    node->autorelease();
    return node;
  }
  delete node;
  return nullptr;
}

bool StageProgressBar::init() {
  if (!engine::Node::init()) return false;
  QMNodeUtils::createWinSizeNode(this);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string folder = constants::DIR_IMAGES_GAME;
  const float y = win.height - BAR_OFFSET_FROM_TOP;

  auto* background = engine::Sprite::create(folder + "tress_stage_gage_bg.png");
  background->setAnchorPoint(Vec2(0.5f, 0.5f));
  background->setPosition(win.width * 0.5f, y);
  addChild(background);

  gauge = engine::ProgressTimer::create(engine::Sprite::create(folder + "tress_stage_gage.png"));
  gauge->setType(engine::ProgressTimer::Type::BAR);
  // A midpoint at the left edge with a change rate on x alone makes the bar grow from left to
  // right at full height.
  gauge->setMidpoint(Vec2(0, 0));
  gauge->setBarChangeRate(Vec2(1, 0));
  gauge->setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size backgroundSize = background->getContentSize();
  // The gauge is a child of the background, so it is centred in that sprite's space, whereas the
  // labels are placed in the window's.
  gauge->setPosition(backgroundSize.width * 0.5f, backgroundSize.height * 0.5f);
  gauge->setPercentage(0);
  background->addChild(gauge);

  // "1" and "2" stand only until the first stage change. The labels sit 190 to either side of the
  // centre, at the bar's height.
  currentStageLabel = stageLabel("1", Vec2(win.width * 0.5f - LABEL_OFFSET_X, y));
  addChild(currentStageLabel);
  nextStageLabel = stageLabel("2", Vec2(win.width * 0.5f + LABEL_OFFSET_X, y));
  addChild(nextStageLabel);

  // The callbacks hold a plain pointer to this node, so they must not outlive it. The node is also
  // the key by which cleanup() removes the listener.
  auto* listener = GameEventListener::create(this);
  listener->onStageChanged = [this](const StageData& s) { onStageChanged(s); };
  listener->onStageRestart = [this](const StageData& s) { onStageRestart(s); };
  listener->onStageClear = [this](const StageData& s) { onStageClear(s); };
  GameManager::getEventDispatcher()->addListener(listener);
  return true;
}

void StageProgressBar::setPercentage(float percentage) { gauge->setPercentage(percentage); }

float StageProgressBar::getPercentage() const { return gauge->getPercentage(); }

// Stage 7 shows "7" and "8" with an empty gauge.
void StageProgressBar::onStageChanged(const StageData& stage) {
  gauge->setPercentage(0);
  currentStageLabel->setString(std::to_string(stage.stage));
  nextStageLabel->setString(std::to_string(stage.stage + 1));
}

// The stage number stays the same on a restart, so only the gauge goes back to zero.
void StageProgressBar::onStageRestart(const StageData& stage) {
  (void)stage;
  gauge->setPercentage(0);
}

void StageProgressBar::cleanup() {
  // The manager may already be gone when the node is torn down, so its existence is checked before
  // its dispatcher is asked for.
  if (!GameManager::isNullInstance()) GameManager::getEventDispatcher()->removeListener(this);
  engine::Node::cleanup();
}
