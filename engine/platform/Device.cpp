/*
 * Counts vibration requests and remembers the last length in file-wide state, then passes each
 * accepted request to the installed callback, if there is one.
 */
#include "engine/platform/Device.h"

#include "engine/base/Log.h"

namespace engine {

namespace {

int s_count = 0;
float s_last = 0;
Device::Vibrator s_vibrator;

}  // namespace

void Device::vibrate(float seconds) {
  // The negated comparison also refuses NaN, which "seconds <= 0" would let through.
  if (!(seconds > 0)) {
    log::warn("Device: ignored a vibration of %g s", static_cast<double>(seconds));
    return;
  }
  ++s_count;
  s_last = seconds;
  if (s_vibrator) s_vibrator(seconds);
}

void Device::setVibrator(Vibrator vibrator) { s_vibrator = std::move(vibrator); }

int Device::getVibrationCount() { return s_count; }

float Device::getLastVibrationDuration() { return s_last; }

void Device::resetVibrations() {
  s_count = 0;
  s_last = 0;
}

}  // namespace engine
