# The desktop executable: build/tressmoor, beside the build folder's other products.
add_executable(tressmoor ${CMAKE_CURRENT_SOURCE_DIR}/main/main.cpp)
target_link_libraries(tressmoor PRIVATE tressmoor_devtools tressmoor_game tressmoor_engine)
target_compile_options(tressmoor PRIVATE ${TRESSMOOR_WARNINGS})
target_compile_definitions(tressmoor PRIVATE TRESSMOOR_VERSION="${PROJECT_VERSION}")
set_target_properties(tressmoor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# libtressmoor.so: the game and engine libraries linked whole into one shared library, as a JVM loads it. It
# exports JNI_OnLoad and the Java_com_quelmar_* callbacks of the game.
add_library(tressmoor_native SHARED ${CMAKE_CURRENT_SOURCE_DIR}/main/JniEntry.cpp)
set_target_properties(tressmoor_native PROPERTIES OUTPUT_NAME tressmoor)
target_compile_options(tressmoor_native PRIVATE ${TRESSMOOR_WARNINGS})
# Every object of both archives goes in (nothing references the exported callbacks inside the library); the
# plain link that follows brings their usage requirements and system libraries.
target_link_libraries(tressmoor_native PRIVATE
  -Wl,--whole-archive $<TARGET_FILE:tressmoor_game> $<TARGET_FILE:tressmoor_engine> -Wl,--no-whole-archive
  tressmoor_game tressmoor_engine)
# Refuse unresolved symbols at link time rather than at System.load.
target_link_options(tressmoor_native PRIVATE -Wl,--no-undefined)
