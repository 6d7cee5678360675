# The play loop's frame cost and allocations while tracing (a whole-program run, by hand).
tressmoor_add_bench(bench_game ${CMAKE_CURRENT_SOURCE_DIR}/GameBench.cpp)
