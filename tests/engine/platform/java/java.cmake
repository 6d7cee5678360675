# Without a JVM: the desktop host of the Java part (simulated ads, consent overlay, analytics file) and the JNI
# facility's signatures and string conversion.
tressmoor_add_test(java_host_tests jni engine/platform/java/JavaHostTest.cpp engine/platform/java/JniStringsTest.cpp)
# What the consent form's privacy button must open: the build's setting, as the engine was compiled with it.
target_compile_definitions(java_host_tests PRIVATE TRESSMOOR_CONFIGURED_PRIVACY_URL="${TRESSMOOR_PRIVACY_URL}")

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

# The activity platform without a JVM: the asset source, the touch mapping, the host's threads, clock and lifetime.
tressmoor_add_test(activity_platform_tests jni
  engine/platform/java/ActivityPlatformTest.cpp
  engine/platform/java/ActivityHostTest.cpp
)

if(NOT EMSCRIPTEN)
  # Tests in a real JVM: a GoogleTest binary creates the VM (libjvm), whose Java test driver loads a copy of
  # libtressmoor.so with test-only native hooks linked in, then drives the native side from Java. (libtressmoor.so
  # exports only its JNI entry points, so the hooks cannot reach its engine from a library of their own.)
  include(UseJava)
  set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:all -Werror)
  set(java_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/com/quelmar/test)
  add_jar(tressmoor_jni_test_jar
    SOURCES
      ${java_test_sources}/JniDriver.java
      ${java_test_sources}/NativeHooks.java
      ${java_test_sources}/ThreadProbe.java
      ${java_test_sources}/ActivityDriver.java
      ${java_test_sources}/ActivityFlood.java
      ${java_test_sources}/OffscreenEgl.java
      ${java_test_sources}/RecordingAudioBridge.java
      ${java_test_sources}/RecordingDevice.java
    INCLUDE_JARS tressmoor_java
    OUTPUT_NAME tressmoor-jni-test)

  # libtressmoor.so's link and entry, plus the hooks (Java_com_quelmar_test_*, exported by the same version script).
  tressmoor_native_library(tressmoor_jni_hooks ${PROJECT_SOURCE_DIR}/src/main/JniEntry.cpp
    engine/platform/java/NativeHooks.cpp)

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
    TRESSMOOR_HOOKS_LIBRARY="$<TARGET_FILE:tressmoor_jni_hooks>")
  add_dependencies(jni_tests tressmoor_jni_test_jar tressmoor_jni_hooks)
  gtest_discover_tests(jni_tests PROPERTIES LABELS jni DISCOVERY_TIMEOUT 60)

  # The ELF of libtressmoor.so as a device loads it (exports, needed libraries, 16 KB pages, no text relocations, no
  # executable stack), and the same check refusing a library that breaks each rule. The sanitizer build links its
  # runtime and Mesa's driver into every library, which no device has: the check belongs to the plain build.
  set(elf_check ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/check_elf.sh)
  if(TRESSMOOR_SANITIZE)
    message(STATUS "jni.elf-check: not registered in the sanitizer build (its libraries need the sanitizer runtime)")
  else()
    add_test(NAME jni.elf-check COMMAND bash ${elf_check} $<TARGET_FILE:tressmoor_native>)
    set_tests_properties(jni.elf-check PROPERTIES LABELS jni TIMEOUT 60)
    add_library(tressmoor_elf_fixture SHARED engine/platform/java/ElfCheckFixture.c)
    target_link_libraries(tressmoor_elf_fixture PRIVATE PkgConfig::SDL2)
    target_link_options(tressmoor_elf_fixture PRIVATE -Wl,-z,max-page-size=4096 -Wl,-z,execstack)
    add_test(NAME jni.elf-check-refuses
      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/engine/platform/java/check_elf_refuses.sh
        $<TARGET_FILE:tressmoor_elf_fixture>)
    set_tests_properties(jni.elf-check-refuses PROPERTIES LABELS jni TIMEOUT 60)
  endif()

  # The activity in a real JVM: libtressmoor.so exactly as shipped, driven through com.quelmar.app.TressmoorNative by
  # a Java activity with a GL thread of its own, on an offscreen EGL context made by a helper that knows no engine.
  add_library(tressmoor_test_egl SHARED engine/platform/java/OffscreenEgl.cpp)
  target_include_directories(tressmoor_test_egl PRIVATE ${JNI_INCLUDE_DIRS})
  target_compile_options(tressmoor_test_egl PRIVATE ${TRESSMOOR_WARNINGS})
  target_link_libraries(tressmoor_test_egl PRIVATE PkgConfig::EGL PkgConfig::GLES2)
  add_executable(activity_tests engine/platform/java/ActivityTest.cpp)
  target_include_directories(activity_tests PRIVATE ${JNI_INCLUDE_DIRS})
  target_compile_options(activity_tests PRIVATE ${TRESSMOOR_WARNINGS})
  target_link_libraries(activity_tests PRIVATE ${JAVA_JVM_LIBRARY} GTest::gtest GTest::gtest_main)
  target_compile_definitions(activity_tests PRIVATE
    TRESSMOOR_JAR="${tressmoor_jar}"
    TRESSMOOR_TEST_JAR="${tressmoor_test_jar}"
    TRESSMOOR_ASSETS="${TRESSMOOR_ASSETS_DIR}"
    TRESSMOOR_NATIVE_LIBRARY="$<TARGET_FILE:tressmoor_native>"
    TRESSMOOR_EGL_LIBRARY="$<TARGET_FILE:tressmoor_test_egl>")
  add_dependencies(activity_tests tressmoor_jni_test_jar tressmoor_native tressmoor_test_egl)
  gtest_discover_tests(activity_tests PROPERTIES LABELS jni TIMEOUT 600 DISCOVERY_TIMEOUT 60)
endif()
