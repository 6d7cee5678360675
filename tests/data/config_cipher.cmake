# The cipher tool with relative paths: the output lands beside the input in the working folder.
add_test(NAME config_cipher_relative_paths
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:config_cipher> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/config_cipher_relative
          -P ${PROJECT_SOURCE_DIR}/tests/data/scripts/config_cipher_roundtrip.cmake)
set_tests_properties(config_cipher_relative_paths PROPERTIES LABELS data)
