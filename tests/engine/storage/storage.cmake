# The key-value store and file utilities, and the store where the platform copies its files beyond the file system.
tressmoor_add_test(engine_storage_test engine
  engine/storage/FileUtilsTest.cpp
  engine/storage/KeyValueStoreTest.cpp
  engine/storage/KeyValueStoreFaultTest.cpp
  engine/storage/StoredNumbersTest.cpp
  engine/storage/UserFoldersTest.cpp
  engine/storage/KeyValueStorePersistenceTest.cpp
)

# The key-value store survives being killed at random moments.
tressmoor_add_test(data_store_crash_test data
  engine/storage/StoreCrashTest.cpp
)
