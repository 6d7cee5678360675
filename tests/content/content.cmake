# Content checks: every asset the game loads, the images with words and their Korean versions, and the own tests
# of the validator and of the words manifest (tests/content/test_*.py).
find_package(Python3 QUIET COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(TRESSMOOR_PYTHON ${Python3_EXECUTABLE})
else()
  set(TRESSMOOR_PYTHON python3)
endif()
if(NOT EMSCRIPTEN)
  add_test(NAME content_validate
           COMMAND ${TRESSMOOR_PYTHON} ${PROJECT_SOURCE_DIR}/tools/validate_content.py)
  add_test(NAME content_validator_cases
           COMMAND ${TRESSMOOR_PYTHON} -m unittest discover -s ${PROJECT_SOURCE_DIR}/tests/content -p "test_*.py")
  set_tests_properties(content_validate content_validator_cases PROPERTIES LABELS content TIMEOUT 300)
endif()
tressmoor_add_test(content_shipped_assets content content/ShippedAssets.cpp content/WordImagesTest.cpp)

# The shipped configurations decipher, with the build's key, to their sources.
tressmoor_add_test(config_tests data
  content/ShippedConfigTest.cpp
)
target_compile_definitions(config_tests PRIVATE TRESSMOOR_AES_KEY="${TRESSMOOR_AES_KEY}")
