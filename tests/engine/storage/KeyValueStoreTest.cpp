#include "engine/storage/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/SqliteFileName.h"

using engine::KeyValueStore;
using testing_support::FifoWatchdog;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

// Each test has its own folder, so the store file and what SQLite or the store puts beside it are
// not shared between tests.
class KeyValueStoreTest : public testing_support::TestBase {
protected:
  void SetUp() override { KeyValueStore::setPath(path()); }

  std::string path() const { return folder.file("settings.sqlite"); }
  KeyValueStore* store() { return KeyValueStore::getInstance(); }
  // Closes the file and opens it again, as a new process would.
  void reopen() {
    // Destroying the instance also saves changes not yet flushed, so a test that must prove
    // flush() itself has to call it before this.
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(path());
  }

  TempFolder folder;
};

// A file that cannot be opened reads as an empty string, so a caller that needs content has to
// check the size.
std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

TEST_F(KeyValueStoreTest, EveryTypeSurvivesAFlushAndReopen) {
  store()->setBool("b.true", true);
  store()->setBool("b.false", false);
  store()->setInt("i", -123456);
  // The shift binds tighter than the "or", so this is 9007199254740992 + 7 = 9007199254740999. A
  // double cannot hold odd integers above 2^53, so the exact comparison after reopening fails if
  // the value passes through a floating-point column or conversion.
  store()->setInt64("i64", int64_t{1} << 53 | 7);
  // Widening a float to double and narrowing it again is exact, so comparing with EXPECT_EQ is
  // right here; a detour through short decimal text could change the third of the double below.
  store()->setFloat("f", 0.1f);
  store()->setDouble("d", 1.0 / 3.0);
  store()->setString("s", "hello");
  store()->setString("empty", "");
  store()->flush();
  reopen();
  EXPECT_TRUE(store()->getBool("b.true"));
  // The default is the opposite of the stored value, so a lost key cannot pass for a stored false.
  EXPECT_FALSE(store()->getBool("b.false", true));
  EXPECT_EQ(store()->getInt("i"), -123456);
  EXPECT_EQ(store()->getInt64("i64"), int64_t{1} << 53 | 7);
  EXPECT_EQ(store()->getFloat("f"), 0.1f);
  EXPECT_EQ(store()->getDouble("d"), 1.0 / 3.0);
  EXPECT_EQ(store()->getString("s"), "hello");
  // A stored empty string is a value, not a missing key.
  EXPECT_TRUE(store()->contains("empty"));
  EXPECT_EQ(store()->getString("empty", "default"), "");
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefaultAndReadsNeverWrite) {
  // The defaults differ from zero, false and the empty string, so a getter that ignores its
  // default argument is caught.
  EXPECT_TRUE(store()->getBool("missing", true));
  EXPECT_EQ(store()->getInt("missing", 42), 42);
  EXPECT_EQ(store()->getInt64("missing", -5), -5);
  EXPECT_EQ(store()->getFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(store()->getDouble("missing", 0.25), 0.25);
  EXPECT_EQ(store()->getString("missing", "fallback"), "fallback");
  EXPECT_FALSE(store()->contains("missing"));
  // A getter that stored its default would show up here as a key, and after reopening as a row in
  // the file.
  EXPECT_TRUE(store()->keys().empty());
  reopen();
  EXPECT_TRUE(store()->keys().empty());
}

TEST_F(KeyValueStoreTest, ReadsAcrossTypes) {
  struct Case {
    const char* name;
    std::function<void(KeyValueStore*)> set;
    std::function<void(KeyValueStore*)> check;
  };
  // The int cases pass -1 as default where a failed conversion must be told from a real result:
  // "17" gives 17, but "17 apples" gives -1 and not the leading 17. The clamp case stores 1 << 40
  // = 1099511627776, which must read as INT_MAX; plain truncation to 32 bits would give 0.
  const Case cases[] = {
      {"numeric text reads as int", [](auto* s) { s->setString("k", "17"); },
       [](auto* s) { EXPECT_EQ(s->getInt("k", -1), 17); }},
      {"non-numeric text gives the int default", [](auto* s) { s->setString("k", "17 apples"); },
       [](auto* s) { EXPECT_EQ(s->getInt("k", -1), -1); }},
      {"int reads as string", [](auto* s) { s->setInt("k", 5); }, [](auto* s) { EXPECT_EQ(s->getString("k"), "5"); }},
      {"bool reads as int", [](auto* s) { s->setBool("k", true); }, [](auto* s) { EXPECT_EQ(s->getInt("k"), 1); }},
      {"int reads as double", [](auto* s) { s->setInt("k", 3); }, [](auto* s) { EXPECT_EQ(s->getDouble("k"), 3.0); }},
      {"an int64 beyond int clamps", [](auto* s) { s->setInt64("k", int64_t{1} << 40); },
       [](auto* s) { EXPECT_EQ(s->getInt("k"), INT_MAX); }},
      {"text \"true\" reads as bool", [](auto* s) { s->setString("k", "true"); },
       [](auto* s) { EXPECT_TRUE(s->getBool("k")); }},
      {"other text gives the bool default", [](auto* s) { s->setString("k", "yes please"); },
       [](auto* s) { EXPECT_TRUE(s->getBool("k", true)); }},
      {"a later set replaces the type",
       [](auto* s) {
         s->setInt("k", 9);
         s->setString("k", "nine");
       },
       [](auto* s) {
         EXPECT_EQ(s->getString("k"), "nine");
         // If the earlier number were still stored beside the text, this would read 9 instead of
         // the default.
         EXPECT_EQ(s->getInt("k", -1), -1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one key, so a value left by the case before could otherwise answer for a set
    // that did nothing.
    store()->remove("k");
    c.set(store());
    c.check(store());
  }
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredVerbatim) {
  // Explicit lengths keep the bytes after the embedded zero: 3 + 1 + 6 = 10 for the key and 3 for
  // the value. Built from the bare literals, the strings would end at the zero and the case would
  // test nothing. The two SQL fragments would break or empty the table if keys or values were
  // pasted into statements.
  const std::pair<std::string, std::string> cases[] = {
      {"it's", "a \"quoted\" value"},
      {"'; DROP TABLE kv; --", "x'); DELETE FROM kv; --"},
      {"한국어 키", "머리카락 ✂️"},
      {"percent %s %d", "back\\slash"},
      {std::string("nul\0inside", 10), std::string("v\0w", 3)},
      {"", "an empty key"},
  };
  for (const auto& [key, value] : cases) store()->setString(key, value);
  store()->flush();
  reopen();
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store()->contains(key));
    EXPECT_EQ(store()->getString(key, "missing"), value);
  }
  // The count catches what the lookups cannot: an extra row made from a key that was cut or
  // changed on its way to the file.
  EXPECT_EQ(store()->keys().size(), std::size(cases));
}

TEST_F(KeyValueStoreTest, RemoveContainsAndSortedKeys) {
  store()->setInt("b", 1);
  store()->setInt("a", 2);
  store()->setInt("c", 3);
  store()->remove("b");
  // Removing a key that does not exist must neither fail nor leave an entry for it.
  store()->remove("never-there");
  EXPECT_FALSE(store()->contains("b"));
  // Set in the order b, a, c, so the sorted result cannot come from insertion order. The second
  // check, after reopening, shows that the removal reached the file too.
  EXPECT_EQ(store()->keys(), (std::vector<std::string>{"a", "c"}));
  reopen();
  EXPECT_EQ(store()->keys(), (std::vector<std::string>{"a", "c"}));
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  // A real store with a value, then damaged two ways: all garbage, and a sound header over garbage pages.
  store()->setString("kept", "value");
  store()->flush();
  // Closing the last connection lets SQLite fold a write-ahead log into the main file, so the
  // bytes read next are a complete database.
  KeyValueStore::destroyInstance();
  std::string sound = readWhole(path());
  ASSERT_GT(sound.size(), 1024u);
  // An SQLite file starts with a header of 100 bytes. Kept in front of garbage, it gets past a
  // check of the header alone, so the damage has to be found in the pages.
  std::string header = sound.substr(0, 100);
  std::string garbage(8192, '\0');
  // A fixed pattern instead of random bytes keeps failures repeatable: the first values are 7, 138
  // and 18, since 2 * 131 + 7 = 269 and 269 % 251 = 18.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
  const std::pair<const char*, std::string> damages[] = {
      {"garbage bytes", garbage},
      {"header over garbage pages", header + garbage},
  };
  for (const auto& [name, bytes] : damages) {
    SCOPED_TRACE(name);
    // A journal left from an earlier round belongs to another database file and must not be
    // combined with the bytes written next.
    std::filesystem::remove(path() + "-wal");
    std::filesystem::remove(path() + "-shm");
    writeWhole(path(), bytes);
    LogCapture log;
    KeyValueStore::setPath(path());
    const std::string moved = store()->getMovedAsidePath();
    ASSERT_FALSE(moved.empty());
    // The name ends in an eight-digit and a six-digit group with an optional number. The first
    // round's file stays in the folder, so a second one moved within the same second needs a name
    // of its own.
    EXPECT_TRUE(std::regex_match(moved, std::regex(".*/settings\\.sqlite\\.corrupt-\\d{8}-\\d{6}(-\\d+)?"))) << moved;
    EXPECT_EQ(readWhole(moved), bytes) << "the damaged file is kept as it was";
    EXPECT_EQ(log.count("damaged"), 1);
    EXPECT_EQ(store()->getPath(), path());
    EXPECT_TRUE(store()->keys().empty());
    store()->setInt("fresh", 1);
    store()->flush();
    reopen();
    EXPECT_EQ(store()->getInt("fresh"), 1);
    // The moved-aside path describes the opening that moved a file; opening the sound new store
    // must report none.
    EXPECT_TRUE(store()->getMovedAsidePath().empty());
    KeyValueStore::destroyInstance();
  }
}

// A sound SQLite file whose table is not the one the store writes: each shape would refuse or alter writes (every
// write failing, a text value read back as a number, two keys differing in case overwriting each other, a second
// key deleted by a write). Each is damage: moved aside, a fresh store, one line, and writes that work.
TEST_F(KeyValueStoreTest, TableOfAnotherShapeIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    const char* sql;
  };
  const Case cases[] = {
      {"other column names", "CREATE TABLE kv(name TEXT PRIMARY KEY, data)"},
      {"an extra required column", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value, stamp INTEGER NOT NULL)"},
      {"an integer key", "CREATE TABLE kv(key INTEGER PRIMARY KEY, value)"},
      {"no primary key", "CREATE TABLE kv(key TEXT, value)"},
      {"a key compared without case", "CREATE TABLE kv(key TEXT PRIMARY KEY COLLATE NOCASE, value)"},
      {"a typed value", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value REAL)"},
      {"a view", "CREATE TABLE t(key TEXT PRIMARY KEY, value); CREATE VIEW kv AS SELECT key, value FROM t"},
      {"a unique value", "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value UNIQUE)"},
      {"a trigger refusing writes",
       "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value);"
       "CREATE TRIGGER no BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'read only'); END"},
  };
  KeyValueStore::destroyInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path() + suffix);
    sqlite3* db = nullptr;
    // Plain SQLite builds the file, so each one is a valid database and only the shape of its
    // table can be the reason to reject it.
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Taken before the store opens the file, so the comparison below also catches a store that
    // changes the file before moving it.
    const std::string bytes = readWhole(path());

    LogCapture log;
    KeyValueStore::setPath(path());
    const std::string moved = store()->getMovedAsidePath();
    ASSERT_TRUE(std::regex_match(moved, std::regex(".*/settings\\.sqlite\\.corrupt-\\d{8}-\\d{6}(-\\d+)?")))
        << "accepted: " << moved;
    // Compares inside EXPECT_TRUE so that a failure does not print two whole binary files.
    EXPECT_TRUE(readWhole(moved) == bytes) << "the file is kept as it was";
    EXPECT_EQ(store()->getPath(), path());
    // Values chosen to expose an accepted wrong table: a REAL column would turn "0.10" into a
    // number that reads back as 0.1, and a key compared without case would let "key" overwrite
    // "Key".
    store()->setString("Key", "0.10");
    store()->setString("key", "other");
    store()->flush();
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(path());
    EXPECT_EQ(store()->getString("Key"), "0.10");
    EXPECT_EQ(store()->getString("key"), "other");
    EXPECT_EQ(store()->getMovedAsidePath(), "");
    // The capture spans both openings, the writes and the reads, so a single line means that
    // nothing after the move was reported.
    EXPECT_EQ(log.lines.size(), 1u) << "one line, no failed reads or writes";
    EXPECT_EQ(log.count("damaged"), 1);
    KeyValueStore::destroyInstance();
    std::filesystem::remove(moved);
  }
}

// The same table written by another tool (another spelling, an extra plain index) is the store's own.
// Files whose damage the quick check does not see: a primary-key index out of step with its table (a listed key
// is then not found, a write reads back as the default), pages that only a write trips over, and a page whose
// claimed size makes the check allocate a gigabyte (where that fails, as under the fuzzer's allocation limit, the
// file was taken for an unwritable folder; tests/fuzz's store replay runs it so).
TEST_F(KeyValueStoreTest, DamageOnlyAFullCheckFindsIsMovedAside) {
  const char* files[] = {"damaged_index.sqlite", "damaged_index_lost_write.sqlite", "malformed_on_write.sqlite",
                         "check_out_of_memory.sqlite"};
  KeyValueStore::destroyInstance();
  for (const char* file : files) {
    SCOPED_TRACE(file);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path() + suffix);
    // Works on a copy because the store renames the file it rejects. copy_file throws when the
    // target exists, so the main file has to be removed along with its journals.
    std::filesystem::copy_file(std::string(TRESSMOOR_SOURCE_DIR) + "/tests/fuzz/store/repro/" + file, path());
    LogCapture log;
    KeyValueStore::setPath(path());
    const std::string moved = store()->getMovedAsidePath();
    ASSERT_FALSE(moved.empty()) << "accepted";
    // Writing and reading back after a reopen shows that the replacement works; in some of these
    // files the damage only shows on a write.
    store()->setInt("CLEAR_STAGE", 5);
    store()->flush();
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(path());
    EXPECT_EQ(store()->getInt("CLEAR_STAGE"), 5);
    // Counts over both openings: a second line would mean that the fresh store was itself taken
    // for damaged.
    EXPECT_EQ(log.count("damaged"), 1);
    KeyValueStore::destroyInstance();
    std::filesystem::remove(moved);
  }
}

// A store made by its first open is given its table unchecked; anything found at its names beforehand is checked
// as before. Each start keeps what it saves, and only the garbage file is taken for damage.
TEST_F(KeyValueStoreTest, WhatIsFoundBeforeTheFirstOpenIsCheckedAndANewFileIsReady) {
  std::string garbage(4096, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 131 + 7) % 251);
  struct Case {
    const char* name;
    const char* suffix;  // where the bytes are put: the store's own name or a side file's
    std::string bytes;
    bool movedAside;
  };
  const Case cases[] = {
      {"nothing", nullptr, "", false},
      {"an empty file", "", "", false},
      {"an empty journal beside no store", "-journal", "", false},
      {"garbage beside no store", "-wal", garbage, false},
      {"garbage at the store's name", "", garbage, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyValueStore::destroyInstance();
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove(entry);
    if (c.suffix) writeWhole(path() + c.suffix, c.bytes);
    LogCapture log;
    KeyValueStore::setPath(path());
    EXPECT_EQ(store()->getPath(), path());
    EXPECT_EQ(!store()->getMovedAsidePath().empty(), c.movedAside);
    EXPECT_EQ(log.count("damaged"), c.movedAside ? 1 : 0);
    store()->setInt("CLEAR_STAGE", 3);
    store()->flush();
    reopen();
    EXPECT_EQ(store()->getInt("CLEAR_STAGE"), 3);
    EXPECT_TRUE(store()->getMovedAsidePath().empty()) << "the store made by the first open is accepted";
    EXPECT_EQ(log.count("damaged"), c.movedAside ? 1 : 0);
  }
}

// Guards against a shape check that compares the text of the schema. SQLite ignores case in table
// and column names, varchar(64) has the same text affinity as TEXT, and a key declared in a
// separate clause is the same primary key. The index on the value is not unique, so it refuses no
// write.
TEST_F(KeyValueStoreTest, SameTableSpelledAnotherWayIsKept) {
  KeyValueStore::destroyInstance();
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path() + suffix);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE \"KV\" (Key varchar(64) NOT NULL, Value, PRIMARY KEY (Key));"
                         "CREATE INDEX by_value ON KV(Value);"
                         "INSERT INTO KV VALUES('USER_CLEAR_STAGE', 7)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
  LogCapture log;
  KeyValueStore::setPath(path());
  EXPECT_EQ(store()->getMovedAsidePath(), "");
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 7);
  EXPECT_TRUE(log.lines.empty());
}

// Something other than a regular file at one of the store's names is never opened: a FIFO would block the open
// (or the first read) until something writes to it, every launch; a folder would refuse every write. At the
// store's own name it is moved aside and a fresh store starts; at the name of one of its journals it holds no
// saved value, so only it is moved aside and the saved values stay. One line either way.
TEST_F(KeyValueStoreTest, NonRegularFilesAtTheStoresNamesAreMovedAside) {
  struct Case {
    const char* name;
    const char* suffix;  // after "settings.sqlite"
    bool fifo;           // else a folder with a file inside
    bool keepsValues;
  };
  const Case cases[] = {
      {"a FIFO as the store", "", true, false},
      {"a folder as the store", "", false, false},
      {"a FIFO as the write-ahead journal", "-wal", true, true},
      {"a FIFO as the journal's shared index", "-shm", true, true},
      {"a folder as the rollback journal", "-journal", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyValueStore::destroyInstance();
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) std::filesystem::remove_all(entry);
    if (c.keepsValues) {
      KeyValueStore::setPath(path());
      store()->setInt("USER_CLEAR_STAGE", 4);
      store()->flush();
      KeyValueStore::destroyInstance();
    }
    const std::string odd = path() + c.suffix;
    ASSERT_FALSE(std::filesystem::exists(odd));
    if (c.fifo) {
      ASSERT_TRUE(testing_support::makeFifo(odd));
    } else {
      std::filesystem::create_directory(odd);
      writeWhole(odd + "/inside", "x");
    }

    LogCapture log;
    FifoWatchdog watchdog({odd});
    KeyValueStore::setPath(path());
    EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), c.keepsValues ? 4 : 0);
    EXPECT_TRUE(watchdog.finishedInTime()) << "the store blocked on the FIFO";
    EXPECT_EQ(store()->getPath(), path()) << "the store can be written";
    EXPECT_EQ(log.count("not a regular file"), 1);
    EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".corrupt-") != std::string::npos) aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), 1u) << "moved aside, kept as it was";
    EXPECT_TRUE(std::regex_match(
        aside[0], std::regex("settings\\.sqlite" + std::string(c.suffix) + "\\.corrupt-\\d{8}-\\d{6}(-\\d+)?")))
        << aside[0];
    EXPECT_EQ(std::filesystem::is_fifo(folder.file(aside[0])), c.fifo);
    EXPECT_EQ(store()->getMovedAsidePath(), c.keepsValues ? "" : folder.file(aside[0]));

    store()->setInt("PLAY_COUNT", 2);
    store()->flush();
    reopen();
    EXPECT_EQ(store()->getInt("PLAY_COUNT"), 2);
    EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), c.keepsValues ? 4 : 0);
    EXPECT_EQ(log.lines.size(), 1u) << "nothing more to say at the next open";
  }
}

// A folder of `length` bytes (ending with '/') under `top`, made.
std::string folderOfLength(const std::string& top, size_t length) {
  std::string folder = top;
  while (folder.size() < length) {
    const size_t left = length - folder.size();
    // Components stay under the system's 255 bytes; none is left a single '/'.
    const size_t part = left > 201 ? 200 : left - 1;
    folder += std::string(part, 'f') + "/";
  }
  std::filesystem::create_directories(folder);
  return folder;
}

// SQLite takes names of about 500 bytes, the system paths of 4,096: a store deeper than SQLite's limit works like
// any other. Lengths around the point where the store changes how it names the file to SQLite, and far past it.
TEST_F(KeyValueStoreTest, StoresInFoldersOfAnyLengthTheSystemTakes) {
  const size_t direct = engine::SqliteFileName::longestDirectPath();
  const size_t name = std::string("settings.sqlite").size();
  for (size_t length : {direct - 1, direct, direct + 1, size_t(1000), size_t(4000)}) {
    SCOPED_TRACE("a path of " + std::to_string(length) + " bytes");
    TempFolder top;
    const std::string folder = folderOfLength(top.path(), length - name);
    const std::string file = folder + "settings.sqlite";
    ASSERT_EQ(file.size(), length);
    LogCapture log;
    KeyValueStore::setPath(file);
    EXPECT_EQ(store()->getPath(), file);
    store()->setInt("USER_CLEAR_STAGE", 9);
    store()->flush();
    EXPECT_TRUE(std::filesystem::is_regular_file(file + "-wal")) << "the journal sits beside the store";
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(file);
    EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 9);
    KeyValueStore::destroyInstance();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    writeWhole(file, std::string(4096, 'x'));
    KeyValueStore::setPath(file);
    EXPECT_EQ(log.count("is damaged"), 1);
    EXPECT_EQ(store()->getMovedAsidePath().rfind(file + ".corrupt-", 0), 0u) << store()->getMovedAsidePath();
    store()->setInt("PLAY_COUNT", 1);
    store()->flush();
    KeyValueStore::destroyInstance();
    KeyValueStore::setPath(file);
    EXPECT_EQ(store()->getInt("PLAY_COUNT"), 1);
    EXPECT_EQ(store()->getPath(), file);
    KeyValueStore::destroyInstance();
  }
}

TEST_F(KeyValueStoreTest, UnopenableFileKeepsValuesInMemory) {
  LogCapture log;
  // SQLite does not create missing folders, so this path cannot be opened. The store must still
  // work for the session, and the failed flush must not drop the value.
  KeyValueStore::setPath(folder.file("no/such/folder/settings.sqlite"));
  EXPECT_EQ(store()->getPath(), ":memory:");
  EXPECT_EQ(log.count("in memory"), 1);
  store()->setInt("session", 7);
  store()->flush();
  EXPECT_EQ(store()->getInt("session"), 7);
  EXPECT_EQ(log.count("in memory"), 1) << "said once, not at every flush";
}

// Sets wait for the flush in memory; every read sees them at once, and closing the store saves them.
TEST_F(KeyValueStoreTest, UnflushedChangesReadBackAndCloseSavesThem) {
  // These two are flushed first so that the file holds old values, which the pending changes must
  // hide: a new value of another type, a removal and an added key.
  store()->setInt("kept", 1);
  store()->setInt("gone", 2);
  store()->flush();
  store()->setString("kept", "changed");
  store()->remove("gone");
  store()->setDouble("new", 0.5);
  EXPECT_EQ(store()->getString("kept"), "changed");
  EXPECT_FALSE(store()->contains("gone"));
  EXPECT_EQ(store()->getInt("gone", -1), -1);
  EXPECT_EQ(store()->getDouble("new"), 0.5);
  // The list merges saved and pending keys: "kept" appears once although it is in both, "gone" is
  // left out although the file still has it, and "new" is added.
  EXPECT_EQ(store()->keys(), (std::vector<std::string>{"kept", "new"}));
  reopen();  // no flush
  EXPECT_EQ(store()->getString("kept"), "changed");
  EXPECT_FALSE(store()->contains("gone"));
  EXPECT_EQ(store()->getDouble("new"), 0.5);
}

TEST(KeyValueStoreFolder, FirstUseOpensSettingsInTheWritableFolder) {
  TempFolder folder;
  // A store left open would keep its old file, so it is closed before the folders are chosen.
  KeyValueStore::destroyInstance();
  engine::FileUtils::getInstance()->setWritablePath(folder.path() + "data");
  // An empty storage folder selects the writable folder of FileUtils.
  KeyValueStore::setStorageFolder("");
  KeyValueStore::getInstance()->setInt("x", 1);
  EXPECT_EQ(KeyValueStore::getInstance()->getPath(), folder.path() + "data/settings.sqlite");
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "data/settings.sqlite"));
  KeyValueStore::destroyInstance();

  // The folder is named before it exists, which works because the file is only opened by the
  // getInstance() call below. By then the folder must be there, or the store would fall back to
  // memory.
  KeyValueStore::setStorageFolder(folder.path() + "other");
  std::filesystem::create_directory(folder.path() + "other");
  EXPECT_EQ(KeyValueStore::getInstance()->getPath(), folder.path() + "other/settings.sqlite");
  KeyValueStore::destroyInstance();
  // Both settings outlive the store instance, so they are reset here; later tests would otherwise
  // look for their files in this test's temporary folder.
  KeyValueStore::setStorageFolder("");
  engine::FileUtils::destroyInstance();
}

}  // namespace
