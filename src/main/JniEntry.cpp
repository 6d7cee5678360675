// The entry of libtressmoor.so when a JVM loads it: keep the VM (and the application's class loader) so native
// code can call the Java part from any thread.

#include <jni.h>

#include "engine/platform/java/jni/JniHelper.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::java::jni::onLoad(vm);
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) { engine::java::jni::onUnload(); }
