# The bridge to the application's Java part: JNI when a JVM loaded the library, the desktop host otherwise.
list(APPEND ENGINE_SOURCES
  platform/java/JavaBridge.cpp
)
