# The shipped configurations decipher to their sources; the host cipher's failure modes.
tressmoor_add_test(config_tests data
  data/ShippedConfigTest.cpp
  data/CipherTest.cpp
)
target_compile_definitions(config_tests PRIVATE TRESSMOOR_AES_KEY="${TRESSMOOR_AES_KEY}")
# The tool itself: deciphering a shipped file prints its source exactly.
foreach(name plugin_config game_config)
  add_test(NAME config_cipher_decrypts_${name}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:config_cipher>
            -DIN=${PROJECT_SOURCE_DIR}/assets/config/${name}.json -DEXPECTED=${PROJECT_SOURCE_DIR}/art/config/${name}.json
            -P ${PROJECT_SOURCE_DIR}/tests/data/scripts/config_cipher_check.cmake)
  set_tests_properties(config_cipher_decrypts_${name} PROPERTIES LABELS data)
endforeach()
