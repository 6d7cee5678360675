# The config cipher tool: deciphering a shipped file prints its source exactly.
if(NOT EMSCRIPTEN)
  foreach(name plugin_config game_config)
    add_test(NAME config_cipher_decrypts_${name}
      COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:config_cipher>
              -DIN=${PROJECT_SOURCE_DIR}/assets/config/${name}.json -DEXPECTED=${PROJECT_SOURCE_DIR}/art/config/${name}.json
              -P ${PROJECT_SOURCE_DIR}/tests/tools/scripts/config_cipher_check.cmake)
    set_tests_properties(config_cipher_decrypts_${name} PROPERTIES LABELS data)
  endforeach()

  # The cipher tool with relative paths: the output lands beside the input in the working folder.
  add_test(NAME config_cipher_relative_paths
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:config_cipher> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/config_cipher_relative
            -P ${PROJECT_SOURCE_DIR}/tests/tools/scripts/config_cipher_roundtrip.cmake)
  set_tests_properties(config_cipher_relative_paths PROPERTIES LABELS data)
endif()
