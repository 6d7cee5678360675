# The bounded JSON reader against RapidJSON's own parse of the same texts.
tressmoor_add_bench(json_bench ${CMAKE_CURRENT_SOURCE_DIR}/JsonBench.cpp)
