#pragma once
// The analytics service's start-up; nothing to do on this platform.

namespace quelmar {

class FirebaseManager {
public:
  static FirebaseManager* getInstance();
  static void destroyInstance();
  static void init() {}

private:
  FirebaseManager() = default;
};

}  // namespace quelmar
