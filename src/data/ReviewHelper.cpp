/*
 * Decides from stored times and two lock lengths whether a review prompt may be offered, and
 * records when one is made. The lock lengths live only in the instance and start at 0, which
 * switches that lock off, so they have to be set in each run; the written flag and the prompt time
 * persist in the store.
 */
#include "data/ReviewHelper.h"

#include "data/QMDirector.h"
#include "data/StoredNumber.h"
#include "engine/storage/KeyValueStore.h"
#include "library/QMStringUtils.h"
#include "library/QMSystemUtils.h"

namespace quelmar {

namespace {

ReviewHelper* instance = nullptr;
constexpr double kSecondsPerDay = 86400;
// Zero-padded with the largest unit first, so comparing two such texts as strings orders them by
// day.
constexpr const char* kDateFormat = "%Y-%m-%d";

}  // namespace

ReviewHelper* ReviewHelper::getInstance() {
  if (!instance) instance = new ReviewHelper();
  return instance;
}

void ReviewHelper::destroyInstance() {
  delete instance;
  instance = nullptr;
}

void ReviewHelper::setReviewWrite(bool write) {
  auto* store = engine::KeyValueStore::getInstance();
  store->setBool(KEY_REVIEW_WRITE, write);
  store->flush();
}

bool ReviewHelper::isReviewWrite() { return engine::KeyValueStore::getInstance()->getBool(KEY_REVIEW_WRITE, false); }

bool ReviewHelper::isReviewAlertEnabled() {
  if (isReviewWrite()) return false;
  const std::string today = QMSystemUtils::timeToString(QMSystemUtils::getCurrentTimeSeconds(), kDateFormat);
  ReviewHelper* helper = getInstance();
  bool allowed = true;
  if (helper->getFirstLockedDay() >= 1) {
    const double firstDay = static_cast<double>(QMDirector::getFirstRunTime()) +
                            helper->getFirstLockedDay() * kSecondsPerDay;
    // The comparison is strict and by calendar day: a first run on the 10th with 3 lock days gives
    // the 13th, so the prompt is allowed from the 14th.
    allowed = QMSystemUtils::timeToString(firstDay, kDateFormat) < today;
  }
  const int64_t lastAlert = getLastReviewAlertTime();
  // A last alert of 0 means no prompt was recorded, so there is nothing to wait for.
  if (allowed && helper->getLockedDay() >= 1 && lastAlert >= 1) {
    const double next = static_cast<double>(lastAlert) + helper->getLockedDay() * kSecondsPerDay;
    allowed = QMSystemUtils::timeToString(next, kDateFormat) < today;
  }
  return allowed;
}

int64_t ReviewHelper::getLastReviewAlertTime() { return stored_number::seconds(KEY_REVIEW_ALERT_TIME); }

void ReviewHelper::showReviewPopup(const std::function<void()>& callback) {
  auto* store = engine::KeyValueStore::getInstance();
  // Stored and flushed before the callback runs, so the prompt counts as made whatever the
  // callback does.
  store->setString(KEY_REVIEW_ALERT_TIME,
                   QMStringUtils::toString<long>(static_cast<long>(QMSystemUtils::getCurrentTimeSeconds())));
  store->flush();
  if (callback) callback();
}

}  // namespace quelmar
