# Title and play frames drawn the old way, the new way and as bare-GL limits, with GL calls per frame (run by hand).
tressmoor_add_bench(bench_fill ${CMAKE_CURRENT_SOURCE_DIR}/FillBench.cpp)
target_link_libraries(bench_fill PRIVATE ${CMAKE_DL_LIBS})
# GL calls of any program, counted by preloading this library (bench/gl-calls-per-frame.sh).
add_library(gl_call_count MODULE ${CMAKE_CURRENT_SOURCE_DIR}/GLCallCount.c)
target_link_libraries(gl_call_count PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(gl_call_count PRIVATE ${TRESSMOOR_WARNINGS})
