# The flags Debian builds its packages with (dpkg-buildflags with hardening=+all), for every target:
#   -D_FORTIFY_SOURCE=2          the C library checks buffer sizes in its string and memory functions (it needs
#                                the optimiser, so Debug builds go without)
#   -fstack-protector-strong     a canary in every function with a local array or address-taken local
#   -fstack-clash-protection     stack growth probed page by page, so a large frame cannot jump over the guard
#                                page (where the compiler has it; Debian's later releases add it). Not
#                                -fcf-protection: the C library's start files of this Debian are built without it,
#                                so the linker leaves the executable unmarked and the processor checks nothing.
#   -Wl,-z,relro -Wl,-z,now      relocations resolved at load, then made read-only
#   PIE                          the executables are position independent, so they load at a random address
#   -Wformat -Werror=format-security, -Wdate-time   a format string that is not a literal, or a build time
#                                compiled in, stops the build
# and the file paths that __FILE__ and the debug information carry written relative to the source and build
# folders (-ffile-prefix-map), so that the same tree built at two paths gives the same bytes. The sanitizer build
# keeps its own instrumentation instead of the hardening (AddressSanitizer replaces the checked functions); the web
# build is no Debian program (WebAssembly in a browser: no relocations to protect, no stack to clash).
option(TRESSMOOR_HARDENING "Build with Debian's hardening flags (not with TRESSMOOR_SANITIZE)" ON)

# The build folder is often inside the source tree: GCC and clang try the last map first.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)

if(TRESSMOOR_HARDENING AND NOT TRESSMOOR_SANITIZE AND NOT EMSCRIPTEN)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -Wdate-time)
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag(-fstack-clash-protection TRESSMOOR_HAS_STACK_CLASH_PROTECTION)
  if(TRESSMOOR_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
  endif()
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES C CXX)
endif()
