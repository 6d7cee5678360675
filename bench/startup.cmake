# Start-up to the first frame against a bare GL ES surface of the same kind (run by hand: bench/startup.sh).
add_executable(startup_bare ${CMAKE_CURRENT_SOURCE_DIR}/StartupBare.cpp)
target_link_libraries(startup_bare PRIVATE PkgConfig::SDL2 PkgConfig::GLES2)
target_compile_options(startup_bare PRIVATE ${TRESSMOOR_WARNINGS})
add_executable(startup_bare_egl ${CMAKE_CURRENT_SOURCE_DIR}/StartupBareEgl.cpp)
target_link_libraries(startup_bare_egl PRIVATE PkgConfig::EGL PkgConfig::GLES2)
target_compile_options(startup_bare_egl PRIVATE ${TRESSMOOR_WARNINGS})
add_executable(bench_startup ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp)
target_compile_options(bench_startup PRIVATE ${TRESSMOOR_WARNINGS})
