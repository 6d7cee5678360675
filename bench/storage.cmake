# The settings store (durable write, read) and the headless driver's frame overhead (run by hand).
tressmoor_add_bench(bench_storage ${CMAKE_CURRENT_SOURCE_DIR}/StorageBench.cpp)
