# The web build's libraries and flags (configured with `emcmake cmake`). The libraries are those of
# scripts/web-deps.sh, built with Emscripten from Debian's sources into a cache folder outside the tree; this file
# gives them the target names the native build gets from pkg-config and CMake's modules, so the engine's and the
# game's lists link them the same way.
#
# -DTRESSMOOR_WEB_DEPS=DIR names the prefix; without it, the prefix scripts/web-deps.sh --prefix prints is used.

set(TRESSMOOR_WEB_DEPS "" CACHE PATH "Prefix of the web build's libraries (default: what scripts/web-deps.sh built)")
set(web_deps ${TRESSMOOR_WEB_DEPS})
if(NOT web_deps)
  # Asked at every configure: a change of the libraries' versions or recipe is a new prefix.
  execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh --prefix
    OUTPUT_VARIABLE web_deps OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The web build's libraries are not built: run `bash scripts/web-deps.sh` (or pass "
                        "-DTRESSMOOR_WEB_DEPS=DIR)")
  endif()
endif()
if(NOT EXISTS ${web_deps}/complete)
  message(FATAL_ERROR "${web_deps} is not a finished build of scripts/web-deps.sh")
endif()
message(STATUS "Web build libraries: ${web_deps}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${web_deps}/complete
  ${PROJECT_SOURCE_DIR}/scripts/web-deps.sh)

set(web_include ${web_deps}/include)
set(web_lib ${web_deps}/lib)
# name, target, archive
foreach(entry "FREETYPE;PkgConfig::FREETYPE;freetype" "PUGIXML;PkgConfig::PUGIXML;pugixml" "PNG;PNG::PNG;png16"
              "ZLIB;ZLIB::ZLIB;z" "SQLITE;SQLite::SQLite3;sqlite3" "CRYPTO;OpenSSL::Crypto;crypto")
  list(GET entry 1 target)
  list(GET entry 2 archive)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${web_lib}/lib${archive}.a
    INTERFACE_INCLUDE_DIRECTORIES ${web_include})
endforeach()
set_property(TARGET PNG::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
# GL ES 2 (WebGL), EGL's headers and threads come with Emscripten itself.
foreach(target PkgConfig::EGL PkgConfig::GLES2 Threads::Threads)
  add_library(${target} INTERFACE IMPORTED)
endforeach()
set(RAPIDJSON_INCLUDE_DIR ${web_include})
# The engine's JNI facility compiles against the JDK's headers; no JVM ever loads the web build, so it is never
# active there (the bridge answers through the C++ host, as on the desktop).
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
elseif(DEFINED ENV{JAVA_HOME})
  set(JAVA_HOME $ENV{JAVA_HOME})
endif()
find_path(JNI_HEADER_DIR jni.h PATHS ${JAVA_HOME}/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(JNI_INCLUDE_DIRS ${JNI_HEADER_DIR} ${JNI_HEADER_DIR}/linux)

# GoogleTest from Debian's source package, compiled here as Debian ships it.
set(gtest_src ${web_deps}/src/googletest)
set(gmock_src ${web_deps}/src/googlemock)
add_library(tressmoor_web_gtest STATIC EXCLUDE_FROM_ALL ${gtest_src}/src/gtest-all.cc ${gmock_src}/src/gmock-all.cc)
target_include_directories(tressmoor_web_gtest SYSTEM PUBLIC ${gtest_src}/include ${gmock_src}/include)
target_include_directories(tressmoor_web_gtest PRIVATE ${gtest_src} ${gmock_src})
add_library(tressmoor_web_gtest_main STATIC EXCLUDE_FROM_ALL ${gtest_src}/src/gtest_main.cc)
target_link_libraries(tressmoor_web_gtest_main PUBLIC tressmoor_web_gtest)
add_library(GTest::gtest ALIAS tressmoor_web_gtest)
add_library(GTest::gmock ALIAS tressmoor_web_gtest)
add_library(GTest::gtest_main ALIAS tressmoor_web_gtest_main)

# The optimiser's JavaScript passes need Debian's acorn (NODE_PATH); emcc gets it from the build's environment.
set(TRESSMOOR_WEB_ENV NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${TRESSMOOR_WEB_ENV})
set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${TRESSMOOR_WEB_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env ${TRESSMOOR_WEB_ENV})
