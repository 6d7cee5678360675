# The Java part (package com.quelmar), compiled with javac into tressmoor.jar.
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:all -Werror)
add_jar(tressmoor_java
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/plugins/ads/AdsManager.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/plugins/firebase/Analytics.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/security/QMSecurity.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/consent/ConsentFormHelper.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/app/TressmoorNative.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/app/AssetSource.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/app/AudioBridge.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/app/DeviceServices.java
    ${CMAKE_CURRENT_SOURCE_DIR}/src/com/quelmar/app/FolderAssetSource.java
  OUTPUT_NAME tressmoor)
