/*
 * Shows an animated balloon and keeps it crossing the window. init builds the balloon and a touch
 * area of the same size; move asks planFlight for a random path, turns it into a chain of Bézier
 * actions and calls itself again at the end. Clicks are passed to a single listener, and remove
 * fades the box out of its parent.
 */
#include "game/GiftBox.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/Constants.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widget.h"
#include "library/QMAnimationSprite.h"
#include "library/QMNodeUtils.h"

using engine::Vec2;

GiftBox* GiftBox::create(GiftType type) {
  auto* box = new (std::nothrow) GiftBox();
  if (box && box->init(type)) {
    box->autorelease();
    return box;
  }
  delete box;
  return nullptr;
}

bool GiftBox::init(GiftType giftType) {
  if (!engine::Node::init()) return false;
  type = giftType;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  // The fade of remove() reaches the balloon.
  setCascadeOpacityEnabled(true);

  const std::string folder = constants::DIR_IMAGES_GAME;
  engine::Animation* animation =
      QMNodeUtils::createAnimation({folder + "balloon_boost1.png", folder + "balloon_boost2.png"}, FRAME_SECONDS);
  // Without an animation the box is still created, but it has no balloon and its size is not set
  // here.
  balloon = animation ? QMAnimationSprite::create(animation, -1) : nullptr;
  if (balloon) {
    const engine::Size size = balloon->getContentSize();
    setContentSize(size);
    balloon->setAnchorPoint(Vec2(0.5f, 0.5f));
    balloon->setPosition(size.width * 0.5f, size.height * 0.5f);
    addChild(balloon);
    balloon->runAnimation(QMAnimationSprite::FinishCallback());
  }

  if (auto* touch = QMNodeUtils::createTouchNode()) {
    // Copies the size set from the balloon above, so the touch area has to be built after it.
    touch->setContentSize(getContentSize());
    touch->addClickEventListener([this](engine::Ref*) {
      // The listener may have the box removed; this reference keeps it alive until the call
      // returns.
      engine::RefPtr<GiftBox> self(this);
      if (onClickListener) onClickListener(this);
    });
    addChild(touch);
  }
  return true;
}

GiftBox::Flight GiftBox::planFlight(const engine::Size& win, float boxWidth) {
  Flight flight;
  const bool fromLeft = engine::randomInt(0, 1) == 1;
  const float direction = fromLeft ? 1.0f : -1.0f;
  // Start and end lie half a box beyond the window edges, so with a centred anchor the balloon is
  // just out of sight at both.
  flight.startX = fromLeft ? -boxWidth * 0.5f : win.width + boxWidth * 0.5f;
  flight.endX = fromLeft ? win.width + boxWidth * 0.5f : -boxWidth * 0.5f;
  flight.baseY = static_cast<float>(engine::randomInt(static_cast<int>(std::floor(win.height * 0.35f)),
                                                      static_cast<int>(std::floor(win.height * 0.65f))));
  flight.segments = engine::randomInt(MIN_SEGMENTS, MAX_SEGMENTS);
  // The total time is fixed, so fewer waves are slower ones: 2 waves take 8 s each, 4 take 4 s
  // each.
  flight.segmentSeconds = CROSSING_SECONDS / static_cast<float>(flight.segments);

  // A third of a wave, negative when flying left. With a window 600 wide, 2 waves and a box of 100
  // flying right, the step is 100: the first wave runs from -50 over controls 50 and 150 to 250.
  const float step = win.width / (3.0f * static_cast<float>(flight.segments)) * direction;
  const float lowest = win.height * 0.25f;
  const float highest = win.height * 0.75f + 110.0f;
  float x = flight.startX;
  for (int i = 0; i < flight.segments; ++i) {
    const float crest = flight.baseY + (i % 2 == 0 ? WAVE_HEIGHT : -WAVE_HEIGHT);
    // Waves alternate above and below baseY, held within limits. At height 600 a baseY of 210
    // would dip to 130 and is raised to 150.
    const float y = std::min(std::max(crest, lowest), highest);
    const bool last = i == flight.segments - 1;
    // The last wave ends exactly at endX, since the steps cover only the window's width: in the
    // example above it ends at 650, not 550.
    const Vec2 end(last ? flight.endX : x + 3 * step, flight.baseY);
    flight.control1.emplace_back(x + step, y);
    flight.control2.emplace_back(x + 2 * step, y);
    flight.end.push_back(end);
    x = end.x;
  }
  return flight;
}

void GiftBox::move(float delay) {
  const Flight flight = planFlight(engine::Director::getInstance()->getWinSize(), getContentSize().width);
  // Placed at the start before the delay, so the balloon waits out of sight.
  setPosition(flight.startX, flight.baseY);

  std::vector<engine::FiniteTimeAction*> steps;
  steps.push_back(engine::DelayTime::create(delay));
  for (int i = 0; i < flight.segments; ++i) {
    engine::BezierConfig config;
    config.controlPoint_1 = flight.control1[static_cast<size_t>(i)];
    config.controlPoint_2 = flight.control2[static_cast<size_t>(i)];
    config.endPosition = flight.end[static_cast<size_t>(i)];
    steps.push_back(engine::BezierTo::create(flight.segmentSeconds, config));
  }
  steps.push_back(engine::DelayTime::create(PAUSE_SECONDS));
  // Starting over from here draws a new path each time; only the first crossing has the caller's
  // delay.
  steps.push_back(engine::CallFunc::create([this] { move(0); }));
  runAction(engine::Sequence::create(steps));
}

void GiftBox::remove() {
  runAction(engine::Sequence::create({engine::FadeOut::create(FADE_SECONDS), engine::RemoveSelf::create()}));
}
