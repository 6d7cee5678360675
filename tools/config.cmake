# config_cipher: enciphers art/config/*.json into the packaged assets/config/*.json (and deciphers them).
add_executable(config_cipher ${PROJECT_SOURCE_DIR}/tools/config_cipher.cpp)
target_link_libraries(config_cipher PRIVATE tressmoor_engine)
target_compile_options(config_cipher PRIVATE ${TRESSMOOR_WARNINGS})
target_compile_definitions(config_cipher PRIVATE TRESSMOOR_AES_KEY="${TRESSMOOR_AES_KEY}")

# `cmake --build <dir> --target config_assets` re-enciphers the shipped configurations from their sources.
set(config_outputs)
foreach(name plugin_config game_config)
  add_custom_command(
    OUTPUT ${PROJECT_SOURCE_DIR}/assets/config/${name}.json
    COMMAND config_cipher encrypt ${PROJECT_SOURCE_DIR}/art/config/${name}.json
            ${PROJECT_SOURCE_DIR}/assets/config/${name}.json
    DEPENDS config_cipher ${PROJECT_SOURCE_DIR}/art/config/${name}.json
    COMMENT "Enciphering config/${name}.json"
    VERBATIM)
  list(APPEND config_outputs ${PROJECT_SOURCE_DIR}/assets/config/${name}.json)
endforeach()
add_custom_target(config_assets DEPENDS ${config_outputs})
