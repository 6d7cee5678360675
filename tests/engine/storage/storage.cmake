# The key-value store and file utilities.
tressmoor_add_test(engine_storage_test engine
  engine/storage/FileUtilsTest.cpp
  engine/storage/KeyValueStoreTest.cpp
  engine/storage/KeyValueStoreFaultTest.cpp
  engine/storage/StoredNumbersTest.cpp
  engine/storage/UserFoldersTest.cpp
)

# The key-value store survives being killed at random moments.
tressmoor_add_test(data_store_crash_test data
  engine/storage/StoreCrashTest.cpp
)
