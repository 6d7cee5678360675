# Without a JVM: the desktop host of the Java part (simulated ads, consent overlay, analytics file) and the JNI
# facility's signatures and string conversion.
tressmoor_add_test(java_host_tests jni engine/platform/java/JavaHostTest.cpp engine/platform/java/JniStringsTest.cpp)

# The desktop ad overlay and the application's foreground observers, through the headless driver.
tressmoor_add_test(ad_foreground_tests jni engine/platform/java/AdForegroundTest.cpp)

# The desktop consent form across scene changes.
tressmoor_add_test(consent_again_tests jni engine/platform/java/ConsentAgainTest.cpp)

# Text of the desktop host's overlays within the visible area.
tressmoor_add_test(overlay_text_tests jni engine/platform/java/OverlayTextTest.cpp)

# The host cipher's failure modes.
tressmoor_add_test(data_cipher_test data
  engine/platform/java/CipherTest.cpp
)

# Tests in a real JVM: a GoogleTest binary creates the VM (libjvm), whose Java test driver loads libtressmoor.so
# and a small library of test-only native hooks linked against it, then drives the native side from Java.
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:all -Werror)
add_jar(tressmoor_jni_test_jar
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/com/quelmar/test/JniDriver.java
    ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/com/quelmar/test/NativeHooks.java
    ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/com/quelmar/test/ThreadProbe.java
  INCLUDE_JARS tressmoor_java
  OUTPUT_NAME tressmoor-jni-test)

add_library(tressmoor_jni_hooks SHARED engine/platform/java/NativeHooks.cpp)
target_include_directories(tressmoor_jni_hooks PRIVATE
  $<TARGET_PROPERTY:tressmoor_game,INTERFACE_INCLUDE_DIRECTORIES>
  $<TARGET_PROPERTY:tressmoor_engine,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_options(tressmoor_jni_hooks PRIVATE ${TRESSMOOR_WARNINGS})
# Only against libtressmoor.so: the hooks must use its copy of the engine, not a second one.
target_link_libraries(tressmoor_jni_hooks PRIVATE tressmoor_native)

# Not through tressmoor_add_test: the binary must not carry its own copy of the engine and game.
add_executable(jni_tests engine/platform/java/JniTest.cpp)
target_include_directories(jni_tests PRIVATE ${JNI_INCLUDE_DIRS})
target_compile_options(jni_tests PRIVATE ${TRESSMOOR_WARNINGS})
target_link_libraries(jni_tests PRIVATE ${JAVA_JVM_LIBRARY} GTest::gtest GTest::gtest_main)
get_target_property(tressmoor_jar tressmoor_java JAR_FILE)
get_target_property(tressmoor_test_jar tressmoor_jni_test_jar JAR_FILE)
target_compile_definitions(jni_tests PRIVATE
  TRESSMOOR_JAR="${tressmoor_jar}"
  TRESSMOOR_TEST_JAR="${tressmoor_test_jar}"
  TRESSMOOR_NATIVE_LIBRARY="$<TARGET_FILE:tressmoor_native>"
  TRESSMOOR_HOOKS_LIBRARY="$<TARGET_FILE:tressmoor_jni_hooks>")
add_dependencies(jni_tests tressmoor_jni_test_jar tressmoor_jni_hooks tressmoor_native)
gtest_discover_tests(jni_tests PROPERTIES LABELS jni DISCOVERY_TIMEOUT 60)
