# Storage, file utilities, launch options, the scenario script and the headless driver.
tressmoor_add_test(engine_storage_test engine
  engine/storage/FileUtilsTest.cpp
  engine/storage/KeyValueStoreTest.cpp
  engine/storage/KeyValueStoreFaultTest.cpp
)

tressmoor_add_test(engine_platform_test engine
  engine/platform/HeadlessDriverTest.cpp
  engine/platform/LaunchOptionsTest.cpp
  engine/platform/ScenarioScriptTest.cpp
)
