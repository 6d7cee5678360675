// The entry of libtressmoor.so when a JVM loads it: keep the VM (and the application's class loader) so native
// code can call the Java part from any thread, and give the activity platform the game it starts and ends.

#include <jni.h>

#include <memory>

#include "app/AppDelegate.h"
#include "data/ReviewHelper.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/platform/java/jni/JniHelper.h"
#include "game/ContentResourceHelper.h"
#include "game/Database.h"
#include "plugins/AdsHelper.h"
#include "plugins/PluginManager.h"
#include "popups/PopupManager.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::java::jni::onLoad(vm);
  engine::java::activity::GameLifetime lifetime;
  lifetime.makeApplication = [] { return std::make_unique<AppDelegate>(); };
  // What lives beyond the application object, as the desktop launcher lets it go at exit.
  lifetime.releaseGame = [] {
    Database::destroyInstance();
    ContentResourceHelper::destroyInstance();
    quelmar::ReviewHelper::destroyInstance();
    PopupManager::destroyInstance();
    quelmar::AdsHelper::destroyInstance();
    quelmar::PluginManager::destroyInstance();
  };
  lifetime.surfaceResized = [] { AppDelegate::fitDesignResolution(); };
  engine::java::activity::setGameLifetime(std::move(lifetime));
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { engine::java::jni::onUnload(); }
