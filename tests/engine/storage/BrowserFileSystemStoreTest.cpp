// The key-value store on the file system the browser's game has: Emscripten's files in memory (this program is
// linked without node's file system), where the platform copies the writable folder to IndexedDB after each flush.
// The journal SQLite really gets there, the file the copy takes after a flush, and damage moved aside.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "TestBase.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

const std::string FOLDER = "/data/";
const std::string FILE_PATH = FOLDER + "settings.sqlite";

long fileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

std::string journalMode(const std::string& path) {
  sqlite3* db = nullptr;
  std::string mode;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return mode;
}

class BrowserFileSystemStoreTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    engine::FileUtils::createDirectories(FOLDER);
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((FILE_PATH + suffix).c_str());
    KeyValueStore::setPersistence([this] { ++copies; });
    KeyValueStore::setPath(FILE_PATH);
  }
  void TearDown() override {
    KeyValueStore::setPersistence({});
    TestBase::TearDown();
  }
  KeyValueStore* store() { return KeyValueStore::getInstance(); }
  int copies = 0;
};

TEST_F(BrowserFileSystemStoreTest, TheStoreKeepsItsJournalAndTheCopyTakesTheWholeFile) {
  store()->setInt("USER_CLEAR_STAGE", 7);
  store()->setBool("QUELMAR_BGM_MUTE", true);
  store()->flush();
  EXPECT_EQ(store()->getPath(), FILE_PATH) << "the in-memory files can be written";
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(journalMode(FILE_PATH), "wal");
  EXPECT_EQ(fileSize(FILE_PATH + "-wal"), 0) << "the journal is folded into the file before the copy";

  // What the copy took is the store: opened afresh from those bytes, as a reload does.
  KeyValueStore::destroyInstance();
  KeyValueStore::setPath(FILE_PATH);
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 7);
  EXPECT_TRUE(store()->getBool("QUELMAR_BGM_MUTE"));
}

TEST_F(BrowserFileSystemStoreTest, BytesThatAreNoStoreAreMovedAsideAndAFreshStoreStarts) {
  KeyValueStore::destroyInstance();
  {
    std::ofstream damaged(FILE_PATH, std::ios::binary | std::ios::trunc);
    damaged << std::string(4096, '\x5a');
  }
  KeyValueStore::setPath(FILE_PATH);
  const std::string moved = store()->getMovedAsidePath();
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(fileSize(moved), 4096);
  store()->setInt("USER_CLEAR_STAGE", 2);
  store()->flush();
  EXPECT_EQ(store()->getPath(), FILE_PATH);
  EXPECT_EQ(copies, 1);
}

}  // namespace
