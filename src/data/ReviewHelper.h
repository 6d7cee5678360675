#pragma once
// When the store-review prompt may be offered: after the first-launch lock days, not again within the lock days
// after the last prompt, never once the player went to the store.

#include <cstdint>
#include <functional>

namespace quelmar {

class ReviewHelper {
public:
  static constexpr const char* KEY_REVIEW_WRITE = "QUELMAR_REVIEW_WRITE";
  static constexpr const char* KEY_REVIEW_ALERT_TIME = "QUELMAR_REVIEW_ALERT_TIME";

  static ReviewHelper* getInstance();
  static void destroyInstance();

  virtual int getFirstLockedDay() const { return firstLockedDay; }
  virtual void setFirstLockedDay(int days) { firstLockedDay = days; }
  virtual int getLockedDay() const { return lockedDay; }
  virtual void setLockedDay(int days) { lockedDay = days; }

  static void setReviewWrite(bool write);
  static bool isReviewWrite();
  static bool isReviewAlertEnabled();
  static int64_t getLastReviewAlertTime();
  // Records now as the time of the prompt, then calls the callback when set.
  static void showReviewPopup(const std::function<void()>& callback);

protected:
  ReviewHelper() = default;
  virtual ~ReviewHelper() = default;

private:
  int firstLockedDay = 0;
  int lockedDay = 0;
};

}  // namespace quelmar
