#pragma once
// Device services. Vibration is recorded (count and last duration) so tests and the headless dump can see it, and
// handed to the platform's vibrator when one is installed (a device's, through its Java part).

#include <functional>

namespace engine {

class Device {
public:
  using Vibrator = std::function<void(float seconds)>;

  static void vibrate(float seconds);
  // An empty function removes it.
  static void setVibrator(Vibrator vibrator);
  static int getVibrationCount();
  static float getLastVibrationDuration();
  static void resetVibrations();
};

}  // namespace engine
