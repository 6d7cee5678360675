#pragma once
// Whether the player accepted the privacy policy (set by the Java consent form's buttons).

namespace quelmar {

class ConsentManager {
public:
  static constexpr const char* KEY_PRIVACY_POLICY = "QUELMAR_USER_DEFAULT_KEY_PRIVACY_POLICY";

  static ConsentManager* getInstance();
  static void destroyInstance();

  static void setPrivacyPolicyChecked(bool checked);
  static bool isPrivacyPolicyChecked();

private:
  ConsentManager() = default;
};

}  // namespace quelmar
