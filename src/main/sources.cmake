if(EMSCRIPTEN)
  # The web build: the game on the page's canvas (web/tressmoor.js and .wasm) and the scenario page's program with
  # the developer tooling (web-test/tressmoor-test.js and .wasm), never part of the release. Both are loaded by a
  # page of their own (engine/platform/web/README.md); the release is optimised for size and speed, the scenario
  # program is built with Asyncify, so its driver can hand the thread back to the browser between frames.
  # The heap queries (engine/platform/web/WebHeap.cpp) are exported by name, so the link takes them from the
  # engine's library although nothing calls them.
  set(TRESSMOOR_WEB_LINK_OPTIONS -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,ccall,callMain
    -sEXPORTED_FUNCTIONS=_main,_tressmoor_heap_size,_tressmoor_heap_used -sINITIAL_MEMORY=33554432)
  add_executable(tressmoor_web ${CMAKE_CURRENT_SOURCE_DIR}/main/WebMain.cpp)
  target_link_libraries(tressmoor_web PRIVATE tressmoor_game tressmoor_engine)
  target_compile_options(tressmoor_web PRIVATE ${TRESSMOOR_WARNINGS})
  target_link_options(tressmoor_web PRIVATE ${TRESSMOOR_WEB_LINK_OPTIONS})
  set_target_properties(tressmoor_web PROPERTIES OUTPUT_NAME tressmoor SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web)

  add_executable(tressmoor_web_test ${CMAKE_CURRENT_SOURCE_DIR}/main/WebTestMain.cpp)
  target_link_libraries(tressmoor_web_test PRIVATE tressmoor_devtools tressmoor_game tressmoor_engine)
  target_compile_options(tressmoor_web_test PRIVATE ${TRESSMOOR_WARNINGS})
  target_link_options(tressmoor_web_test PRIVATE ${TRESSMOOR_WEB_LINK_OPTIONS} -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=1048576 -sINVOKE_RUN=0)
  set_target_properties(tressmoor_web_test PROPERTIES OUTPUT_NAME tressmoor-test SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web-test)
  return()
endif()

# The desktop executable: build/tressmoor, beside the build folder's other products.
add_executable(tressmoor ${CMAKE_CURRENT_SOURCE_DIR}/main/main.cpp)
target_link_libraries(tressmoor PRIVATE tressmoor_devtools tressmoor_game tressmoor_engine_sdl tressmoor_engine)
target_compile_options(tressmoor PRIVATE ${TRESSMOOR_WARNINGS})
target_compile_definitions(tressmoor PRIVATE TRESSMOOR_VERSION="${PROJECT_VERSION}")
set_target_properties(tressmoor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# libtressmoor.so: the game and engine libraries linked whole into one shared library, as an activity (or any JVM)
# loads it. It is linked as Android wants it: 16 KB pages, only JNI_OnLoad, JNI_OnUnload and the Java_com_quelmar_*
# native methods exported (libtressmoor.map), and nothing needed beyond what a device provides (libc, libm, libdl,
# libz, EGL, GLES 2): the other libraries go in from their static archives, the C++ runtime too.
# tests/engine/platform/java/check_elf.sh reads the result.
set(TRESSMOOR_NATIVE_STATIC_LIBRARIES freetype png16 brotlidec brotlicommon pugixml sqlite3 crypto)
set(TRESSMOOR_NATIVE_ARCHIVES)
foreach(name ${TRESSMOOR_NATIVE_STATIC_LIBRARIES})
  find_library(TRESSMOOR_STATIC_${name} NAMES lib${name}.a)
  if(TRESSMOOR_STATIC_${name})
    list(APPEND TRESSMOOR_NATIVE_ARCHIVES ${TRESSMOOR_STATIC_${name}})
  else()
    message(WARNING "lib${name}.a not found: libtressmoor.so needs the shared lib${name}, which the ELF check refuses")
    list(APPEND TRESSMOOR_NATIVE_ARCHIVES ${name})
  endif()
endforeach()
# Read by the function below wherever it is called.
set_property(GLOBAL PROPERTY TRESSMOOR_NATIVE_ARCHIVES ${TRESSMOOR_NATIVE_ARCHIVES})

# A shared library of the whole game with libtressmoor.so's link; the sources are its own entry files.
function(tressmoor_native_library target)
  add_library(${target} SHARED ${ARGN} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/StaticLibcStreams.c)
  get_property(archives GLOBAL PROPERTY TRESSMOOR_NATIVE_ARCHIVES)
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:tressmoor_game,INTERFACE_INCLUDE_DIRECTORIES>
    $<TARGET_PROPERTY:tressmoor_engine,INTERFACE_INCLUDE_DIRECTORIES>)
  target_compile_options(${target} PRIVATE ${TRESSMOOR_WARNINGS})
  # Every object of both archives goes in (nothing inside the library references the exported native methods).
  # The archives are linked by file, not as targets, so that their usage requirements (the shared desktop
  # libraries) stay out.
  target_link_libraries(${target} PRIVATE
    -Wl,--whole-archive $<TARGET_FILE:tressmoor_game> $<TARGET_FILE:tressmoor_engine> -Wl,--no-whole-archive
    ${archives} z EGL GLESv2 m ${CMAKE_DL_LIBS})
  add_dependencies(${target} tressmoor_game tressmoor_engine)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
    $<TARGET_FILE:tressmoor_game> $<TARGET_FILE:tressmoor_engine> ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/libtressmoor.map)
  # Unresolved symbols fail the link rather than System.load.
  target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,max-page-size=16384 -Wl,-z,noexecstack
    -Wl,--version-script=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/libtressmoor.map -static-libstdc++ -static-libgcc
    -Wl,--wrap=stderr)
endfunction()

tressmoor_native_library(tressmoor_native ${CMAKE_CURRENT_SOURCE_DIR}/main/JniEntry.cpp)
set_target_properties(tressmoor_native PROPERTIES OUTPUT_NAME tressmoor)
# The link's map (libtressmoor.so.link-map) records every archive member and object file the link took in: the
# release test reads it to check that each library carried inside has its entry in packaging/THIRD-PARTY-NOTICES.md.
target_link_options(tressmoor_native PRIVATE -Wl,-Map=$<TARGET_FILE:tressmoor_native>.link-map)
