// The entry of libtressmoor.so when a JVM loads it: keep the VM (and the application's class loader) so native
// code can call the Java part from any thread, and give the activity platform the game it starts and ends.

#include <jni.h>

#include "app/ActivityLifetime.h"
#include "engine/platform/java/activity/ActivityHost.h"
#include "engine/platform/java/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::java::jni::onLoad(vm);
  engine::java::activity::setGameLifetime(activityLifetime());
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { engine::java::jni::onUnload(); }
