/*
 * Lays out the whole credits screen while the popup is initialised and afterwards only fades it
 * in. The texts come from fixed per-language lists that are copied and shuffled, and the order
 * drawn is kept in shownMembers and shownThanks for the getters. The logo, icons and labels are
 * children of the popup itself, so they can fade with it. The enter action ends in
 * onEnterActionFinished, which adds the catcher whose tap plays a sound and dismisses the popup.
 */
#include "popups/CreditPopup.h"

#include <algorithm>
#include <new>

#include "app/Constants.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "game/ResourceHelper.h"
#include "library/QMAudioEngine.h"
#include "library/QMNodeUtils.h"
#include "library/QMStringUtils.h"

using engine::Vec2;

namespace {

const engine::Color4B YELLOW(255, 211, 0, 255);
const engine::Color4B WHITE(255, 255, 255, 255);
const engine::Color4B OUTLINE(0, 0, 0, 255);
constexpr int OUTLINE_WIDTH = 4;
constexpr float THANKS_FONT_SIZE = 35.0f;
constexpr float MEMBER_FONT_SIZE = 50.0f;
constexpr float ROCK_DEGREES = 5.0f;
constexpr float ROCK_SECONDS = 0.4f;

engine::Label* outlinedLabel(const std::string& text, float size, const engine::Color4B& colour, const Vec2& at) {
  auto* label = engine::Label::createWithTTF(text, ResourceHelper::getLocalizedFont(constants::FONT_COMMODORE), size,
                                             engine::Size(), engine::TextHAlignment::CENTER,
                                             engine::TextVAlignment::CENTER);
  if (!label) return nullptr;
  label->setTextColor(colour);
  label->enableOutline(OUTLINE, OUTLINE_WIDTH);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setPosition(at);
  return label;
}

}  // namespace

// Both lists are built once, on the first call, but the language is checked on every call, so a
// popup opened after a language change shows the other list.
const std::vector<CreditPopup::Member>& CreditPopup::members() {
  static const std::vector<Member> english{
      {"member_01.png", "Ada Quill", "PROGRAMMING"},
      {"member_02.png", "Juno Park", "DESIGN"},
      {"member_03.png", "Rafi Moreau", "ART"},
  };
  // The names as a Korean reader says them.
  static const std::vector<Member> korean{
      {"member_01.png", "에이다 퀼", "프로그래밍"},
      {"member_02.png", "주노 박", "디자인"},
      {"member_03.png", "라피 모로", "아트"},
  };
  return ResourceHelper::isKorean() ? korean : english;
}

const std::vector<std::string>& CreditPopup::specialThanks() {
  // Short enough that the joined line fits the phone width at its size.
  static const std::vector<std::string> english{"Lena", "Tomas", "Yuki"};
  static const std::vector<std::string> korean{"레나", "토마스", "유키"};
  return ResourceHelper::isKorean() ? korean : english;
}

// The result is autoreleased, so the caller must add it to a parent or retain it. A popup whose
// init fails is deleted and gives null.
CreditPopup* CreditPopup::create() {
  auto* popup = new (std::nothrow) CreditPopup();
  if (popup && popup->init()) {
    popup->autorelease();
    return popup;
  }
  delete popup;
  return nullptr;
}

bool CreditPopup::init() {
  if (!BasePopup::init()) return false;
  initCredit();
  return true;
}

void CreditPopup::onEnter() { BasePopup::onEnter(); }

void CreditPopup::initBackgroundView() {
  BasePopup::initBackgroundView();
  // 229 of 255 is about 90 percent black, so the scene behind stays faintly visible.
  setBackgroundColor(engine::Color4B(0, 0, 0, BACKGROUND_OPACITY));
}

void CreditPopup::initCredit() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float cx = win.width * 0.5f;
  const float cy = win.height * 0.5f;
  const std::string folder = constants::DIR_IMAGES_COMMON;

  if (auto* logo = engine::Sprite::create(folder + "logo_ornvale.png")) {
    logo->setPosition(cx, win.height - 114);
    addChild(logo, 0);
  }
  if (auto* title = outlinedLabel(ResourceHelper::getLocalizedText("SPECIAL THANKS TO:", "도움을 주신 분들"),
                                  THANKS_FONT_SIZE, YELLOW, Vec2(cx, 245))) {
    addChild(title, 0);
  }

  // A copy, because the shared static list is const and keeps its order.
  std::vector<std::string> names = specialThanks();
  engine::shuffle(names.begin(), names.end());
  shownThanks = QMStringUtils::insert(names, " / ");
  if (auto* thanks = outlinedLabel(shownThanks, THANKS_FONT_SIZE, WHITE, Vec2(cx, 195))) addChild(thanks, 0);

  std::vector<Member> list = members();
  engine::shuffle(list.begin(), list.end());
  shownMembers.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const Member& member = list[i];
    shownMembers.push_back(member.name);
    // Each member takes 250 units: three icons sit at cy + 365, cy + 115 and cy - 135, and the
    // last name is at cy - 276.
    const float y = cy + 365 - 250 * static_cast<float>(i);
    if (auto* icon = engine::Sprite::create(folder + member.icon)) {
      icon->setPosition(cx, y);
      // The random sign picks which way an icon leans first: 5 then -5 degrees, or -5 then 5, in
      // 0.4 seconds each.
      const float sign = engine::randomInt(0, 1) == 0 ? 1.0f : -1.0f;
      icon->runAction(engine::RepeatForever::create(
          engine::Sequence::create({engine::RotateTo::create(ROCK_SECONDS, ROCK_DEGREES * sign),
                                    engine::RotateTo::create(ROCK_SECONDS, -ROCK_DEGREES * sign)})));
      addChild(icon, 0);
    }
    if (auto* role = outlinedLabel(member.role, MEMBER_FONT_SIZE, YELLOW, Vec2(cx, y - 89))) addChild(role, 0);
    if (auto* name = outlinedLabel(member.name, MEMBER_FONT_SIZE, WHITE, Vec2(cx, y - 141))) addChild(name, 0);
  }
}

void CreditPopup::runEnterAction(const Callback& callback) {
  BasePopup::runEnterAction(FADE_SECONDS, callback);
  // Without the cascade, changing the popup's opacity would leave its labels and sprites fully
  // visible.
  QMNodeUtils::recursiveCascadeOpacityEnabled(this, true);
  setOpacity(0);
  runAction(engine::Sequence::create({engine::FadeIn::create(FADE_SECONDS), engine::CallFunc::create([this, callback] {
                                        // The callback may drop the last other reference to the
                                        // popup; self keeps it alive for onEnterActionFinished.
                                        engine::RefPtr<CreditPopup> self(this);
                                        if (callback) callback();
                                        onEnterActionFinished();
                                      })}));
}

void CreditPopup::onEnterActionFinished() {
  BasePopup::onEnterActionFinished();
  // Made only after the fade, so a tap during those 0.3 seconds cannot trigger this dismissal.
  // Order 10000 puts it above the credits, which are all at 0.
  if (auto* catcher = QMNodeUtils::createTouchNode()) {
    catcher->addClickEventListener([this](engine::Ref*) {
      QMAudioEngine::playEffect(constants::SOUND_EFFECT_01);
      dismiss();
    });
    addChild(catcher, Z_CATCHER);
  }
}
