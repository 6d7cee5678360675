// The key-value store where its file system is a copy in memory (the browser's files, kept in IndexedDB): the
// platform's persistence step after each commit, and a refused copy taking the "progress cannot be saved" path.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

class KeyValueStorePersistenceTest : public testing_support::TestBase {
protected:
  void SetUp() override {
    KeyValueStore::setPersistence([this] { ++copies; });
    KeyValueStore::setPath(folder.file("settings.sqlite"));
  }
  void TearDown() override {
    KeyValueStore::setPersistence({});
    TestBase::TearDown();
  }
  KeyValueStore* store() { return KeyValueStore::getInstance(); }

  TempFolder folder;
  int copies = 0;
};

TEST_F(KeyValueStorePersistenceTest, EveryCommitIsCopiedAndAFlushWithNothingNewIsNot) {
  store()->setInt("USER_CLEAR_STAGE", 3);
  store()->flush();
  EXPECT_EQ(copies, 1);
  // What is copied is the store's own file: the journal is folded into it first.
  const std::string file = folder.file("settings.sqlite");
  EXPECT_EQ(std::filesystem::file_size(file + "-wal"), 0u);
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  store()->flush();
  EXPECT_EQ(copies, 1);
  store()->setBool("QUELMAR_BGM_MUTE", true);
  store()->remove("USER_CLEAR_STAGE");
  store()->flush();
  EXPECT_EQ(copies, 2);
}

TEST_F(KeyValueStorePersistenceTest, ARefusedCopyIsReportedOnceKeepsEverythingAndIsMadeAgain) {
  LogCapture log;
  store()->setInt("USER_CLEAR_STAGE", 4);
  store()->flush();
  store()->persistFailed("the browser refused to save: QuotaExceededError");
  store()->persistFailed("the browser refused to save: QuotaExceededError");
  EXPECT_EQ(log.count("progress cannot be saved"), 1);
  EXPECT_EQ(log.count("QuotaExceededError"), 1);
  // Nothing played meanwhile is lost, and the next flush copies again even with nothing new to commit.
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 4);
  store()->setInt("USER_CLEAR_STAGE", 5);
  store()->flush();
  EXPECT_EQ(copies, 2);
  store()->persistFailed("the browser refused to save: QuotaExceededError");
  store()->flush();
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 5);
  // The copy that goes through ends the state with one line, and empty flushes copy nothing again.
  store()->persisted();
  EXPECT_EQ(log.count("can be saved again"), 1);
  store()->flush();
  EXPECT_EQ(copies, 3);
  store()->persisted();
  EXPECT_EQ(log.count("can be saved again"), 1);
}

TEST_F(KeyValueStorePersistenceTest, ClosingCopiesARefusedCommitAgainAndTheNextFileStartsClean) {
  store()->setInt("USER_CLEAR_STAGE", 2);
  store()->flush();
  store()->persistFailed("the browser refused to save: QuotaExceededError");
  KeyValueStore::setPath(folder.file("other.sqlite"));
  EXPECT_EQ(copies, 2);
  store()->flush();
  EXPECT_EQ(copies, 2);
}

}  // namespace
