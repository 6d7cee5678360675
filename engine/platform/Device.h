#pragma once
// Device services. Vibration is recorded (count and last duration) so tests and the headless dump can see it.

namespace engine {

class Device {
public:
  static void vibrate(float seconds);
  static int getVibrationCount();
  static float getLastVibrationDuration();
  static void resetVibrations();
};

}  // namespace engine
