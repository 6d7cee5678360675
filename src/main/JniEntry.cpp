// The entry of libtressmoor.so when a JVM loads it: keep the VM (and the application's class loader) so native
// code can call the Java part from any thread, and give the activity platform the game it starts and ends.

#include <jni.h>

#include <memory>

#include "app/AppDelegate.h"
#include "app/Lifetime.h"
#include "data/ReviewHelper.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::java::jni::onLoad(vm);
  engine::java::activity::GameLifetime lifetime;
  // The application object runs startUp() when the activity's surface first has a size, and shutDown() when
  // destroy() lets it go.
  lifetime.makeApplication = [] { return std::make_unique<AppDelegate>(); };
  // What shutDown() leaves to whoever made it, let go as the desktop launcher does at exit.
  lifetime.releaseGame = [] {
    quelmar::ReviewHelper::destroyInstance();
    PopupManager::destroyInstance();
    quelmar::AdsHelper::destroyInstance();
    quelmar::PluginManager::destroyInstance();
  };
  lifetime.surfaceResized = [] { fitDesignResolution(); };
  engine::java::activity::setGameLifetime(std::move(lifetime));
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { engine::java::jni::onUnload(); }
