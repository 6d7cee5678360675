# The sanitizer build (TRESSMOOR_SANITIZE=ON, clang only): AddressSanitizer with its leak checker and
# UndefinedBehaviorSanitizer on every target, and every undefined-behaviour report fatal so that a test with a
# report fails. scripts/test.sh --sanitize configures it into build-sanitize/ and runs the suite with the
# runtime options of scripts/sanitize/.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TRESSMOOR_SANITIZE needs clang (configure with CC=clang CXX=clang++)")
endif()

set(TRESSMOOR_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
add_compile_options(${TRESSMOOR_SANITIZE_FLAGS} -fno-omit-frame-pointer
  # RapidJSON's internal stack offsets its null buffer on a first push; that header is the library's, not ours.
  -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/scripts/sanitize/ignorelist.txt)
# The shared runtime: libtressmoor.so links with --no-undefined, which the static runtime (linked into
# executables only) cannot satisfy, and a JVM that loads the library needs the runtime already in the process.
add_link_options(${TRESSMOOR_SANITIZE_FLAGS} -shared-libasan)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libclang_rt.asan-x86_64.so
  OUTPUT_VARIABLE TRESSMOOR_ASAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${TRESSMOOR_ASAN_RUNTIME}")
  message(FATAL_ERROR "No shared AddressSanitizer runtime (libclang_rt.asan-x86_64.so); install libclang-rt-14-dev")
endif()
get_filename_component(asan_runtime_dir ${TRESSMOOR_ASAN_RUNTIME} DIRECTORY)
add_link_options(-Wl,-rpath,${asan_runtime_dir})
# Mesa's software GL driver is loaded and unloaded again with each EGL display. What it keeps in its globals looks
# leaked once it is unloaded, and the leak checker can crash on a thread's TLS of an unloaded module; linking it
# keeps it loaded for the whole process. It is linked under its library name (a link in the build folder, found
# through the run path), which is how the dynamic loader looks it up.
find_file(TRESSMOOR_MESA_SOFTWARE_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri NO_DEFAULT_PATH)
find_program(TRESSMOOR_READELF readelf)
if(TRESSMOOR_MESA_SOFTWARE_DRIVER AND TRESSMOOR_READELF)
  execute_process(COMMAND ${TRESSMOOR_READELF} -d ${TRESSMOOR_MESA_SOFTWARE_DRIVER} OUTPUT_VARIABLE mesa_dynamic)
  string(REGEX MATCH "Library soname: \\[([^]]+)\\]" mesa_soname "${mesa_dynamic}")
  set(mesa_soname "${CMAKE_MATCH_1}")
  if(mesa_soname)
    set(mesa_link_dir ${CMAKE_BINARY_DIR}/sanitize-preload)
    file(MAKE_DIRECTORY ${mesa_link_dir})
    file(CREATE_LINK ${TRESSMOOR_MESA_SOFTWARE_DRIVER} ${mesa_link_dir}/${mesa_soname} SYMBOLIC)
    add_link_options(-Wl,--push-state,--no-as-needed ${mesa_link_dir}/${mesa_soname} -Wl,--pop-state
      -Wl,-rpath,${mesa_link_dir})
  endif()
endif()
