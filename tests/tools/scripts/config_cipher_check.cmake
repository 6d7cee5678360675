# Runs `config_cipher decrypt IN` and compares its output with EXPECTED byte for byte.
execute_process(COMMAND ${TOOL} decrypt ${IN} OUTPUT_VARIABLE plain RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "config_cipher decrypt ${IN} failed (${status})")
endif()
file(READ ${EXPECTED} expected)
if(NOT plain STREQUAL expected)
  message(FATAL_ERROR "${IN} deciphers to something other than ${EXPECTED}: re-run the config_assets target")
endif()
