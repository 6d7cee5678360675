#pragma once
// The desktop stand-in for the Java ConsentFormHelper: show() opens an overlay with a panel in the game's style
// (images/host/) holding a short privacy notice, a "Privacy policy" button and an OK button, in English or Korean,
// unless the store already records the player's consent
// ("QUELMAR_USER_DEFAULT_KEY_PRIVACY_POLICY" true). OK reports nativeOnClickOk and closes the overlay; the
// privacy-policy button reports nativeOnClickPrivacyPolicy and opens the publisher's policy page (POLICY_URL).
// Positions (design points, from the centre of the visible area): OK at (0, -160), privacy policy at (0, -60).
// The back key does nothing while the form shows (it must be answered) and reaches nothing below. A form whose
// scene is replaced before it is answered shows again on the next running scene, from the next frame.
// Headless dump: "consent": {"showing": bool}.

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/platform/java/host/HostOverlay.h"

namespace engine::java::host {

class ConsentHost {
public:
  static constexpr const char* CONSENT_KEY = "QUELMAR_USER_DEFAULT_KEY_PRIVACY_POLICY";
  // The privacy policy's address: the build setting TRESSMOOR_PRIVACY_URL, so a publisher changes it without
  // touching the code.
  static const char* const POLICY_URL;
  // The panel (centred PANEL_RISE above the visible centre) and the notice inside it.
  static constexpr Size PANEL_SIZE{640, 600};
  static constexpr float PANEL_RISE = 40;
  static constexpr float NOTICE_RISE = 120;
  static constexpr float NOTICE_WIDTH = 520;
  static constexpr float NOTICE_FONT_SIZE = 30;
  static constexpr float RIBBON_TEXT_WIDTH = 360;

  static ConsentHost* getInstance();
  static void destroyInstance();

  void show();
  bool isShowing() const { return _overlay.get() != nullptr; }
  // What the buttons do.
  void clickOk();
  void clickPrivacyPolicy();
  static Vec2 okButtonPosition();
  static Vec2 privacyPolicyButtonPosition();

private:
  ConsentHost() = default;
  ~ConsentHost();
  void askAgainOnNextScene();

  RefPtr<OverlayLayer> _overlay;
};

}  // namespace engine::java::host
