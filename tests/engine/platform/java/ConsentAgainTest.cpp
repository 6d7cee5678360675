// The desktop consent form stays until it is answered: a form taken away by a scene change comes back on the
// next running scene, and an answered (or already recorded) consent never does.

#include <gtest/gtest.h>

#include "engine/platform/java/HostFixture.h"
#include "engine/platform/java/JavaBridge.h"
#include "engine/platform/java/host/ConsentHost.h"
#include "engine/platform/java/host/JavaHost.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

using namespace engine;
using engine::java::host::ConsentHost;

namespace {

constexpr const char* kConsent = "com/quelmar/consent/ConsentFormHelper";

class ConsentAgain : public testing_support::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    java::registerNativeCallback(kConsent, "nativeOnClickOk", [this](const java::NativeArgs&) { ++oks; });
    KeyValueStore::getInstance()->setBool(ConsentHost::CONSENT_KEY, false);
  }
  void afterHostReset() override { java::registerNativeCallback(kConsent, "nativeOnClickOk", {}); }
  // True when the running scene holds the form's layer.
  static bool onRunningScene() {
    return Director::getInstance()->getRunningScene()->getChildByName("HOST_CONSENT_OVERLAY") != nullptr;
  }
  Scene* replaceScene() {
    Scene* next = Scene::create();
    Director::getInstance()->replaceScene(next);
    return next;
  }

  int oks = 0;
};

}  // namespace

TEST_F(ConsentAgain, AnUnansweredFormFollowsTheNextSceneUntilAnswered) {
  java::callStaticVoid(kConsent, "show");
  ASSERT_TRUE(ConsentHost::getInstance()->isShowing());
  // Two scene changes in a row, as the splash and then the menu replace each other.
  for (int round = 0; round < 2; ++round) {
    Scene* next = replaceScene();
    frames(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next) << round;
    EXPECT_TRUE(ConsentHost::getInstance()->isShowing()) << round;
    EXPECT_TRUE(onRunningScene()) << round;
  }
  EXPECT_EQ(oks, 0);

  ConsentHost::getInstance()->clickOk();
  EXPECT_EQ(oks, 1);
  replaceScene();
  frames(3);
  EXPECT_FALSE(ConsentHost::getInstance()->isShowing());
  EXPECT_FALSE(onRunningScene());
}

TEST_F(ConsentAgain, ConsentRecordedWhileTheSceneChangesKeepsTheFormAway) {
  java::callStaticVoid(kConsent, "show");
  replaceScene();
  KeyValueStore::getInstance()->setBool(ConsentHost::CONSENT_KEY, true);
  frames(3);
  EXPECT_FALSE(ConsentHost::getInstance()->isShowing());
  EXPECT_FALSE(onRunningScene());
}

TEST_F(ConsentAgain, AShowWhileTheFormIsComingBackMakesOnlyOneForm) {
  java::callStaticVoid(kConsent, "show");
  replaceScene();
  frames(1);
  java::callStaticVoid(kConsent, "show");
  frames(3);
  int forms = 0;
  for (Node* child : Director::getInstance()->getRunningScene()->getChildren()) {
    forms += child->getName() == "HOST_CONSENT_OVERLAY";
  }
  EXPECT_EQ(forms, 1);
}
