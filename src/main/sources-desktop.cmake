# The desktop executable: build/tressmoor, beside the build folder's other products.
add_executable(tressmoor ${CMAKE_CURRENT_SOURCE_DIR}/main/main.cpp)
target_link_libraries(tressmoor PRIVATE tressmoor_devtools tressmoor_game tressmoor_engine)
target_compile_options(tressmoor PRIVATE ${TRESSMOOR_WARNINGS})
target_compile_definitions(tressmoor PRIVATE TRESSMOOR_VERSION="${PROJECT_VERSION}")
set_target_properties(tressmoor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
