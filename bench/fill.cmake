# The title and a play frame while cutting, drawn the old way, the way shipped before, with each of the three drawing
# savings and with all of them, pixels compared every frame; then one whole frame of each against bare-GL replays of
# its own draw list (run by hand).
tressmoor_add_bench(bench_fill ${CMAKE_CURRENT_SOURCE_DIR}/FillBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/RecordingRenderer.cpp
                    ${CMAKE_CURRENT_SOURCE_DIR}/BareReplay.cpp)
target_link_libraries(bench_fill PRIVATE ${CMAKE_DL_LIBS})
# GL calls of any program, counted by preloading this library (bench/gl-calls-per-frame.sh).
add_library(gl_call_count MODULE ${CMAKE_CURRENT_SOURCE_DIR}/GLCallCount.c)
target_link_libraries(gl_call_count PRIVATE ${CMAKE_DL_LIBS})
target_compile_options(gl_call_count PRIVATE ${TRESSMOOR_WARNINGS})
