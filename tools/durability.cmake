# durability: kills the headless game at random moments on one data folder and checks that nothing saved is lost
# (see tools/durability.cpp; run by hand for 1,000 kills, ctest runs a short version).
add_executable(durability ${PROJECT_SOURCE_DIR}/tools/durability.cpp)
target_link_libraries(durability PRIVATE tressmoor_engine)
target_compile_options(durability PRIVATE ${TRESSMOOR_WARNINGS})
