# Renderer benchmarks: sprites against SDL's own renderer, CPU cost per sprite, one cut move (run by hand).
tressmoor_add_bench(bench_render ${CMAKE_CURRENT_SOURCE_DIR}/RenderBench.cpp)
target_link_libraries(bench_render PRIVATE PkgConfig::SDL2)
