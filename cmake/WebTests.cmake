# The unit tests of the web build: every test list of tests/ (tests/CMakeLists.txt reads them) declares its
# GoogleTest programs through tressmoor_add_test, which here builds them with Emscripten and runs them under node (ctest label `web`), each
# case in a process of its own as the native suite runs them (tests may rely on a fresh process). Their names are
# the native ones with "web." in front. The programs see the machine's files through node (NODERAWFS), so
# fixtures, the assets and temporary folders are where the native tests find them.
#
# What cannot run under node is left out below, each with its reason: whole source files (web_excluded_sources)
# and single cases (web_excluded_cases, GoogleTest filter patterns). A test list's other commands (add_test of
# scripts, the JVM, the desktop executable) are not run here: the native suite runs them.

find_program(TRESSMOOR_NODE node REQUIRED)

# source file (relative to tests/) | why it cannot run under node
set(web_excluded_sources
  "engine/audio/SdlAudioTest.cpp|SDL2_mixer's backend (no SDL in the web build)"
  "library/QMAudioEngineTest.cpp|drives the SDL2_mixer backend"
  "engine/platform/DesktopWindowTest.cpp|the desktop window (SDL2, EGL)"
  "engine/platform/WindowLayoutTest.cpp|the desktop window's sizes (GLViewSdl, built with SDL)"
  "engine/platform/DesktopStoppedLoopTest.cpp|the desktop loop in a real window"
  "engine/platform/OffscreenContextTest.cpp|EGL pbuffers (Mesa)"
  "engine/platform/OffscreenViewTest.cpp|the EGL pbuffer view of --headless --render"
  "engine/platform/java/ActivityHostTest.cpp|the Android activity platform (JNI), not part of the web build"
  "engine/platform/java/ActivityPlatformTest.cpp|the Android activity platform (JNI), not part of the web build"
  "engine/storage/StoreCrashTest.cpp|kills child processes (fork, SIGKILL)"
  "scenarios/ScreensPixelTest.cpp|runs the desktop executable as a subprocess"
  "engine/render/ProgramCacheTest.cpp|compiled program binaries of an EGL driver (WebGL keeps none)"
  "engine/render/ShaderProgramTest.cpp|builds programs on offscreen OpenGL ES (EGL), which node has not"
  "engine/scene/StencilBoundsTest.cpp|compares pixels drawn by offscreen OpenGL ES"
  "engine/skeleton/SkeletonDrawTest.cpp|compares pixels drawn by offscreen OpenGL ES"
  "game/CutMaskTest.cpp|the cut mask drawn by offscreen OpenGL ES"
  "engine/base/NumberTextNativeTest.cpp|compares with the C++ library's floating-point to_chars, which the web's has not"
)
# GoogleTest filter pattern (of every program) | why
set(web_excluded_cases
  "GLRenderer*|draws with offscreen OpenGL ES (EGL), which node has not"
  "Backends/BatchingTest.*/gl|draws with offscreen OpenGL ES (EGL), which node has not"
  "SpriteDraw.*:LayerColorDraw.*:ProgressTimerDraw.*:LabelDraw.*:SceneRenderTest.*|draws with offscreen OpenGL ES"
  "ImageViewSlice.CornersKeepTheirSizeWhenStretched:LayoutBackground.OwnOpacityMultipliesWithNodeOpacity|draws with offscreen OpenGL ES"
  "DrawNodeStamps.ManyThrowAwayNodesInOneRenderTextureAreOneDrawCall|draws with offscreen OpenGL ES"
  "ParticleSystemSimulation.ParticlesStayInWorldSpaceWhenTheEmitterMoves|draws with offscreen OpenGL ES"
  "PartialRedrawTest.APartialFrameOverTheLastOneIsTheWholeFrame:SpriteShapeTest.TheTrimmedPolygonDrawsTheWholeRectanglesPicture|draws with offscreen OpenGL ES"
  "*Thread*|starts a thread (the web build has none)"
  "ApplicationServices.OpeningAnAddress*|starts the desktop's browser as a child process"
  "StoreReadOnlyFolder.*:*Fork*:*Child*|forks a child process"
  "JavaHost.AnalyticsLineThatCannotBeWrittenWholeLeavesTheFileAsItWas|fills the disk through /dev/full and file size limits"
  "FileUtilsTest.SavedFilesFollowTheUmask|node's file system gives files node's own file mask, not the program's"
  "HeadlessDriverTest.AScriptThatCannotBeReadIsABadCommandLine|node's file system reads a folder as an empty file"
  "FileUtilsTest.OnlyRegularFilesAreRead:KeyValueStoreTest.NonRegularFilesAtTheStoresNamesAreMovedAside|makes FIFOs, which node's file system has not"
  "KeyValueStoreTest.StoresInFoldersOfAnyLengthTheSystemTakes|reaches long paths through /proc, which the web build has not (it keeps the values in memory, as the test's fallback case)"
  "InstanceLock.*|locks between processes and the socket a second launch calls the first on"
)

# The stand-in context leaves the real one's EGL handles unused.
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/engine/NoOffscreenContext.cpp PROPERTIES
  COMPILE_OPTIONS -Wno-unused-private-field)

# The programs find the assets beside them, as the native tests do (WebTestEnvironment.js gives them their folder).
if(NOT EXISTS ${PROJECT_BINARY_DIR}/node-tests/assets)
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/node-tests)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/assets ${PROJECT_BINARY_DIR}/node-tests/assets SYMBOLIC)
endif()

# Tests see the machine's environment (HOME, XDG_*: folders inside the build tree, set below) instead of the
# fixed one Emscripten gives a program.
set(web_test_pre_js ${CMAKE_CURRENT_LIST_DIR}/WebTestEnvironment.js)

function(tressmoor_add_test name label)
  set(sources)
  foreach(source ${ARGN})
    set(keep TRUE)
    foreach(entry ${web_excluded_sources})
      string(REPLACE "|" ";" fields "${entry}")
      list(GET fields 0 excluded)
      if(source STREQUAL excluded)
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND sources ${source})
    endif()
  endforeach()
  if(NOT sources)
    return()
  endif()
  # Node has no GL: the offscreen context never opens (tests/engine/NoOffscreenContext.cpp).
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/engine/NoOffscreenContext.cpp)
  target_link_libraries(${name} PRIVATE tressmoor_devtools tressmoor_game tressmoor_engine
    GTest::gtest GTest::gmock GTest::gtest_main)
  tressmoor_test_program(${name})
  # Compiled as the release is; linked without the optimiser's slow passes (the link of every program is most of
  # the build's time otherwise).
  target_link_options(${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=67108864
    "SHELL:--pre-js ${web_test_pre_js}" -O1)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${web_test_pre_js})
  set_target_properties(${name} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/node-tests)
  set(filter)
  foreach(entry ${web_excluded_cases})
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 pattern)
    list(APPEND filter ${pattern})
  endforeach()
  set(discovery)
  if(filter)
    list(JOIN filter ":" patterns)
    set(discovery TEST_FILTER -${patterns})
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${TRESSMOOR_NODE};--no-experimental-fetch")
  set(home ${PROJECT_BINARY_DIR}/test-home)
  gtest_discover_tests(${name} TEST_PREFIX web. ${discovery} DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS web TIMEOUT 600
    ENVIRONMENT "HOME=${home};XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache")
endfunction()

