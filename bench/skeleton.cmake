# The skeleton node's per-frame update and draw, with allocations per iteration, and reading the largest files.
tressmoor_add_bench(skeleton_bench ${CMAKE_CURRENT_SOURCE_DIR}/SkeletonBench.cpp)
target_compile_definitions(skeleton_bench PRIVATE TRESSMOOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_compile_definitions(skeleton_bench PRIVATE TRESSMOOR_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
target_include_directories(skeleton_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
