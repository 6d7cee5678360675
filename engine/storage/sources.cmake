# The key-value store and file utilities.
list(APPEND ENGINE_SOURCES
  storage/FileUtils.cpp
  storage/KeyValueStore.cpp
  storage/SqliteFileName.cpp
  storage/StoreFiles.cpp
  storage/StoreTable.cpp
  storage/UserFolders.cpp
)
