# Frame time of a full play-screen-like scene on offscreen GL ES 2 (run with LP_NUM_THREADS=2).
tressmoor_add_bench(bench_scene ${CMAKE_CURRENT_SOURCE_DIR}/SceneBench.cpp)
