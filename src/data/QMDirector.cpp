/*
 * Keeps the launch statistics in the key-value store, pauses and resumes the audio as the
 * application leaves and returns, and holds a lock that takes touches for the whole screen. init()
 * counts the launch first and then installs the listeners that feed onEvent() and enforce the
 * lock. The run count and times are read back from the store, while the day flag and the
 * background time live in the instance. The screen shape tests need neither and work from the
 * frame size alone.
 */
#include "data/QMDirector.h"

#include <algorithm>
#include <cmath>

#include "app/Constants.h"
#include "data/StoredNumber.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouch.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMAudioEngine.h"
#include "library/QMStringUtils.h"
#include "library/QMSystemUtils.h"
#include "plugins/AdsHelper.h"

namespace {

QMDirector* instance = nullptr;
constexpr const char* kDateFormat = "%Y-%m-%d";

// The Director's size comes first; the application's is used only when the Director has a side of
// zero or less and an application exists.
engine::Size frameSize() {
  auto* director = engine::Director::getInstance();
  engine::Size size = director->getFrameSize();
  if ((size.width <= 0 || size.height <= 0) && engine::Application::getInstance()) {
    size = engine::Application::getInstance()->getFrameSize();
  }
  return size;
}

// Longer side over shorter, so orientation does not matter: 720 x 1280 and 1280 x 720 both give
// about 1.78. A shorter side of zero or less gives 0 instead of a division by zero.
float ratioOf(float width, float height) {
  const float longer = std::max(width, height);
  const float shorter = std::min(width, height);
  return shorter > 0 ? longer / shorter : 0.0f;
}

}  // namespace

QMDirector* QMDirector::getInstance() {
  if (!instance) instance = new QMDirector();
  return instance;
}

void QMDirector::destroyInstance() {
  delete instance;
  instance = nullptr;
}

bool QMDirector::hasInstance() { return instance != nullptr; }

QMDirector::~QMDirector() {
  // The listeners' callbacks capture this object, so they must leave the dispatcher before it is
  // gone. Without a Director there is no dispatcher to take them from.
  if (engine::Director::hasInstance()) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (auto& listener : listeners) dispatcher->removeEventListener(listener.get());
  }
  listeners.clear();
}

void QMDirector::init() {
  QMDirector* director = getInstance();
  director->countRun();
  QMAudioEngine::getInstance()->init();
  director->installListeners();
}

void QMDirector::end() {
  QMAudioEngine::destroyInstance();
  destroyInstance();
}

// Each call counts as one launch, so it belongs to start-up and not to a getter. The writes share
// the single flush at the end.
void QMDirector::countRun() {
  auto* store = engine::KeyValueStore::getInstance();
  const int count = stored_number::addOne(KEY_RUN_COUNT);
  const double now = QMSystemUtils::getCurrentTimeSeconds();
  const std::string text = QMStringUtils::toString<long>(static_cast<long>(now));
  // A damaged count reads as 0 too: the first launch's time is kept unless none was saved.
  if (count == 0 && stored_number::seconds(KEY_FIRST_RUN_TIME) == 0) store->setString(KEY_FIRST_RUN_TIME, text);
  store->setString(KEY_LAST_RUN_TIME, text);
  const std::string today = QMSystemUtils::timeToString(now, kDateFormat);
  const std::string stored = store->getString(KEY_TODAY_DATE, "");
  if (stored.empty()) {
    todayFirstRun = true;
    store->setString(KEY_TODAY_DATE, today);
  } else {
    // The dates are compared as text for equality only: a second launch on the same day gives
    // false, and any other date, even an earlier one after a clock change, gives true.
    todayFirstRun = stored != today;
    if (todayFirstRun) store->setString(KEY_TODAY_DATE, today);
  }
  store->flush();
}

void QMDirector::installListeners() {
  // A repeated init() counts another run but must not register a second set, which would handle
  // each event twice.
  if (!listeners.empty()) return;
  auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
  for (const char* name : {constants::EVENT_ENTER_BACKGROUND, constants::EVENT_ENTER_FOREGROUND}) {
    auto* listener = engine::EventListenerCustom::create(
        name, [this](engine::EventCustom* event) { onEvent(event->getEventName()); });
    dispatcher->addEventListenerWithFixedPriority(listener, TOUCH_LOCK_PRIORITY);
    listeners.emplace_back(listener);
  }
  auto* touch = engine::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  // A full-screen ad is a screen of its own on the device: its controls take touches whatever the game locked.
  touch->onTouchBegan = [this](engine::Touch*, engine::Event*) {
    return screenTouchLocked && !quelmar::AdsHelper::isFullScreenAdOpened();
  };
  dispatcher->addEventListenerWithFixedPriority(touch, TOUCH_LOCK_PRIORITY);
  listeners.emplace_back(touch);
}

void QMDirector::onEvent(const std::string& eventName) {
  if (eventName == constants::EVENT_ENTER_BACKGROUND) {
    backgroundEnterTime = QMSystemUtils::getCurrentTimeSeconds();
    backgroundStayTime = 0;
    QMAudioEngine::pauseAll();
  } else if (eventName == constants::EVENT_ENTER_FOREGROUND) {
    // Leaving at second 1000 and returning at 1030.5 gives a stay of 30.5; while the application
    // is away the value reads 0.
    backgroundStayTime = QMSystemUtils::getCurrentTimeSeconds() - backgroundEnterTime;
    QMAudioEngine::resumeAll();
  }
}

int QMDirector::getRunCount() { return stored_number::count(KEY_RUN_COUNT); }

// Tests for 1 rather than 0 because countRun() has already added the current launch.
bool QMDirector::isFirstRun() { return getRunCount() == 1; }

bool QMDirector::isTodayFirstRun() { return getInstance()->todayFirstRun; }

int64_t QMDirector::getFirstRunTime() { return stored_number::seconds(KEY_FIRST_RUN_TIME); }

int64_t QMDirector::getLastRunTime() { return stored_number::seconds(KEY_LAST_RUN_TIME); }

std::string QMDirector::getTodayDate() { return engine::KeyValueStore::getInstance()->getString(KEY_TODAY_DATE, ""); }

double QMDirector::getBackgroundStayTime() { return getInstance()->backgroundStayTime; }

float QMDirector::getScreenRatio() {
  const engine::Size size = frameSize();
  return ratioOf(size.width, size.height);
}

bool QMDirector::isPadRatio(float width, float height) {
  const float r = ratioOf(width, height);
  return std::fabs(r - 1280.0f / 960.0f) < std::fabs(r - 1280.0f / 720.0f);
}

bool QMDirector::isPhoneRatio(float width, float height) {
  const float r = ratioOf(width, height);
  return std::fabs(r - 1280.0f / 720.0f) < std::fabs(r - 1280.0f / 960.0f);
}

bool QMDirector::isPadResolution() {
  const engine::Size size = frameSize();
  return isPadRatio(size.width, size.height);
}

bool QMDirector::isPhoneResolution() {
  const engine::Size size = frameSize();
  return isPhoneRatio(size.width, size.height);
}

// The wait is an action of the node, so the release of the lock and the callback both depend on
// the node still running its actions when the delay ends.
void QMDirector::postDelayed(engine::Node* node, const std::function<void()>& callback, float delay, bool lockScreen) {
  // Without a node nothing would ever release the lock, so nothing is locked either.
  if (!node) {
    engine::log::warn("QMDirector::postDelayed without a node: the call is dropped");
    return;
  }
  if (lockScreen) getInstance()->setScreenTouchLocked(true);
  auto* done = engine::CallFunc::create([callback, lockScreen] {
    // The lock is released before the callback runs, so a callback that locks the screen again
    // keeps its own lock.
    if (lockScreen) getInstance()->setScreenTouchLocked(false);
    if (callback) callback();
  });
  node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), done}));
}
