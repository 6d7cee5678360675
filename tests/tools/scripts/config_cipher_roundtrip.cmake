# Runs `config_cipher encrypt IN OUT` with relative paths from WORK, under a $PWD that points elsewhere (as a
# caller that changed folder without a shell leaves it), then deciphers OUT and compares it with IN.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/in.json "{\"first_coin\":1}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PWD=${WORK}/no-such-folder ${TOOL} encrypt in.json out.json
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "config_cipher encrypt with relative paths failed (${status})")
endif()
if(NOT EXISTS ${WORK}/out.json)
  message(FATAL_ERROR "config_cipher wrote its output somewhere other than the working folder")
endif()
execute_process(COMMAND ${TOOL} decrypt ${WORK}/out.json OUTPUT_VARIABLE plain RESULT_VARIABLE status)
file(READ ${WORK}/in.json expected)
if(NOT status EQUAL 0 OR NOT plain STREQUAL expected)
  message(FATAL_ERROR "config_cipher output does not decipher to its input (${status})")
endif()
