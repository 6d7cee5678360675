# The JNI facility: the VM from JNI_OnLoad, thread environments, class cache, static calls, strings.
list(APPEND ENGINE_SOURCES
  platform/java/jni/JniHelper.cpp
)
