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

# The web build's store on Emscripten's in-memory files, as the browser's game has them (not node's file system).
if(EMSCRIPTEN)
  tressmoor_add_test(web_store_memory_files_test data engine/storage/BrowserFileSystemStoreTest.cpp)
  target_link_options(web_store_memory_files_test PRIVATE -sNODERAWFS=0)
endif()
