// The store on folders that refuse writes: a full disk (a file layer under SQLite that fails writes on demand) and
// a read-only folder (real permissions; as root, which ignores them, the case runs in a child that drops to the
// unprivileged "nobody" user). What was saved stays readable, the player's changes are kept, one line says that
// progress cannot be saved, and the first flush that can write saves everything.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestBase.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

const char* const kUnsaved = "progress cannot be saved";
const char* const kSavedAgain = "can be written again";

// ---- A full disk: the default file layer with writes that fail with "disk full" while `s_full` is set. ----

std::atomic<bool> s_full{false};
sqlite3_vfs* s_base = nullptr;

struct FaultFile {
  sqlite3_file base;   // our methods
  sqlite3_file* real;  // the wrapped file, allocated right after this header
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }

int faultClose(sqlite3_file* f) { return realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK; }
int faultRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
  return realOf(f)->pMethods->xRead(realOf(f), p, n, o);
}
int faultWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  if (s_full) return SQLITE_FULL;
  return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (s_full) return SQLITE_FULL;
  return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int faultSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int faultSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int faultLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int faultUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int faultCheckLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int faultControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int faultSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int faultDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int faultShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int faultShmUnmap(sqlite3_file* f, int drop) { return realOf(f)->pMethods->xShmUnmap(realOf(f), drop); }

// Version 2 of the file methods: no memory-mapped I/O, so every write goes through faultWrite.
const sqlite3_io_methods kFaultMethods = {
    2,           faultClose,  faultRead,    faultWrite,      faultTruncate, faultSync,
    faultSize,   faultLock,   faultUnlock,  faultCheckLock,  faultControl,  faultSector,
    faultDevice, faultShmMap, faultShmLock, faultShmBarrier, faultShmUnmap, nullptr,
    nullptr,
};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* wrapper = reinterpret_cast<FaultFile*>(file);
  wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
  wrapper->base.pMethods = nullptr;
  int rc = s_base->xOpen(s_base, name, wrapper->real, flags, outFlags);
  if (wrapper->real->pMethods) wrapper->base.pMethods = &kFaultMethods;
  return rc;
}

// Installs the failing layer as the default for every connection opened afterwards (once per process).
void installFaultLayer() {
  static sqlite3_vfs vfs;
  if (s_base) return;
  s_base = sqlite3_vfs_find(nullptr);
  vfs = *s_base;
  vfs.zName = "tressmoor-fault";
  vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + s_base->szOsFile;
  vfs.xOpen = faultOpen;
  vfs.pAppData = nullptr;
  sqlite3_vfs_register(&vfs, 1);
}

class StoreFullDiskTest : public testing_support::TestBase {
protected:
  void SetUp() override { installFaultLayer(); }
  void TearDown() override {
    s_full = false;
    TestBase::TearDown();
  }
  std::string path() const { return folder.file("settings.sqlite"); }
  KeyValueStore* store() { return KeyValueStore::getInstance(); }
  TempFolder folder;
};

TEST_F(StoreFullDiskTest, DiskFillingDuringPlayKeepsChangesUntilAFlushCanWrite) {
  KeyValueStore::setPath(path());
  store()->setInt("USER_CLEAR_STAGE", 5);
  store()->setString("RANKING", "[1,2]");
  store()->flush();

  LogCapture log;
  s_full = true;
  store()->setInt("USER_CLEAR_STAGE", 6);
  store()->remove("RANKING");
  store()->flush();
  store()->setBool("QUELMAR_BGM_MUTE", true);
  store()->flush();
  EXPECT_EQ(log.count(kUnsaved), 1) << "said once, not at every flush";
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 6) << "what was played meanwhile reads back";
  EXPECT_FALSE(store()->contains("RANKING"));
  EXPECT_TRUE(store()->getBool("QUELMAR_BGM_MUTE"));

  s_full = false;
  store()->setInt("USER_COIN", 30);
  store()->flush();
  EXPECT_EQ(log.count(kSavedAgain), 1);
  KeyValueStore::destroyInstance();
  KeyValueStore::setPath(path());
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 6);
  EXPECT_FALSE(store()->contains("RANKING"));
  EXPECT_TRUE(store()->getBool("QUELMAR_BGM_MUTE"));
  EXPECT_EQ(store()->getInt("USER_COIN"), 30);
  EXPECT_EQ(store()->getMovedAsidePath(), "");
}

TEST_F(StoreFullDiskTest, FreshStoreOnAFullDiskSavesOnceThereIsRoom) {
  LogCapture log;
  s_full = true;
  KeyValueStore::setPath(path());
  EXPECT_EQ(store()->getPath(), ":memory:");
  store()->setInt("USER_CLEAR_STAGE", 2);
  store()->flush();
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 2);
  EXPECT_EQ(log.count(kUnsaved), 1);

  s_full = false;
  store()->setInt("PLAY_COUNT", 3);
  store()->flush();
  EXPECT_EQ(store()->getPath(), path());
  EXPECT_EQ(store()->getMovedAsidePath(), "") << "an empty file left by the full disk is not damage";
  KeyValueStore::destroyInstance();
  KeyValueStore::setPath(path());
  EXPECT_EQ(store()->getInt("USER_CLEAR_STAGE"), 2);
  EXPECT_EQ(store()->getInt("PLAY_COUNT"), 3);
}

// ---- A read-only folder, with real permissions. ----

// Runs `body` in a child process as a user that file permissions apply to, and expects it to pass. Root gives
// the folder to "nobody" and drops to it in the child.
void runUnprivileged(const std::string& folder, const std::function<void()>& body) {
  const bool root = ::geteuid() == 0;
  const uid_t nobody = 65534;
  if (root) {
    ASSERT_EQ(::chown(folder.c_str(), nobody, nobody), 0) << std::strerror(errno);
  }
  ::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(77);
    KeyValueStore::destroyInstance();
    body();
    KeyValueStore::destroyInstance();
    ::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child stopped with status " << status;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot drop to an unprivileged user here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks above (printed by the child) failed";
}

void setMode(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

TEST(StoreReadOnlyFolder, SavedProgressStaysReadableAndIsSavedOnceWritable) {
  struct Case {
    const char* name;
    // Leaves the store in `data/` as the case needs it, with stage 5 saved (except the fresh install).
    std::function<void(const std::string& folder)> prepare;
    bool saved;
    // The folder lies 4,000 bytes deep, past the length of path SQLite takes.
    bool deep = false;
  };
  const auto save = [](const std::string& path) {
    KeyValueStore::setPath(path);
    KeyValueStore::getInstance()->setInt("USER_CLEAR_STAGE", 5);
    KeyValueStore::getInstance()->setInt("USER_COIN", 40);
    KeyValueStore::getInstance()->flush();
  };
  const Case cases[] = {
      {"closed store, folder read-only",
       [&](const std::string& folder) {
         save(folder + "settings.sqlite");
         KeyValueStore::destroyInstance();
         setMode(folder, 0555);
       },
       true},
      {"store of a killed process (values only in its journal), folder and files read-only",
       [&](const std::string& folder) {
         // Copying the files of an open store gives what a SIGKILL leaves: the last commits only in the journal.
         std::filesystem::create_directory(folder + "live");
         save(folder + "live/settings.sqlite");
         for (const char* suffix : {"", "-wal", "-shm"}) {
           std::filesystem::copy_file(folder + "live/settings.sqlite" + suffix, folder + "settings.sqlite" + suffix);
           setMode(folder + "settings.sqlite" + suffix, 0444);
         }
         KeyValueStore::destroyInstance();
         std::filesystem::remove_all(folder + "live");
         setMode(folder, 0555);
       },
       true},
      {"fresh install, folder read-only", [&](const std::string& folder) { setMode(folder, 0555); }, false},
      // Something other than a regular file that cannot be moved aside is never opened (a FIFO would block).
      {"a FIFO at the store's name, folder read-only",
       [&](const std::string& folder) {
         ASSERT_TRUE(testing_support::makeFifo(folder + "settings.sqlite"));
         setMode(folder, 0555);
       },
       false},
      {"a FIFO as the journal of a saved store, folder read-only",
       [&](const std::string& folder) {
         save(folder + "settings.sqlite");
         KeyValueStore::destroyInstance();
         ASSERT_TRUE(testing_support::makeFifo(folder + "settings.sqlite-wal"));
         setMode(folder, 0555);
       },
       true},
      {"closed store 4,000 bytes deep, folder read-only",
       [&](const std::string& folder) {
         save(folder + "settings.sqlite");
         KeyValueStore::destroyInstance();
         setMode(folder, 0555);
       },
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder top;
    setMode(top.path(), 0755);
    std::string folder = top.file("data/");
    while (c.deep && folder.size() < 4000) folder += std::string(200, 'd') + "/";
    std::filesystem::create_directories(folder);
    runUnprivileged(folder, [&] {
      c.prepare(folder);
      const std::string path = folder + "settings.sqlite";
      LogCapture log;
      testing_support::FifoWatchdog watchdog({path, path + "-wal"});
      KeyValueStore::setPath(path);
      KeyValueStore* store = KeyValueStore::getInstance();
      EXPECT_EQ(store->getPath(), ":memory:");
      EXPECT_EQ(store->getMovedAsidePath(), "");
      EXPECT_EQ(store->getInt("USER_CLEAR_STAGE"), c.saved ? 5 : 0) << "saved progress is shown";
      EXPECT_EQ(log.count(kUnsaved), 1);

      store->setInt("USER_CLEAR_STAGE", 6);
      store->remove("USER_COIN");
      store->flush();
      store->setBool("QUELMAR_EFFECT_MUTE", true);
      store->flush();
      EXPECT_EQ(store->getInt("USER_CLEAR_STAGE"), 6);
      EXPECT_FALSE(store->contains("USER_COIN"));
      EXPECT_EQ(log.count(kUnsaved), 1) << "said once";

      setMode(folder, 0755);
      if (std::filesystem::exists(path)) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
          if (std::filesystem::exists(path + suffix)) setMode(path + suffix, 0644);
        }
      }
      store->setInt("PLAY_COUNT", 9);
      store->flush();
      EXPECT_EQ(store->getPath(), path);
      EXPECT_EQ(log.count(kSavedAgain), 1);
      KeyValueStore::destroyInstance();
      KeyValueStore::setPath(path);
      store = KeyValueStore::getInstance();
      EXPECT_EQ(store->getMovedAsidePath(), "");
      EXPECT_EQ(store->getInt("USER_CLEAR_STAGE"), 6);
      EXPECT_FALSE(store->contains("USER_COIN"));
      EXPECT_TRUE(store->getBool("QUELMAR_EFFECT_MUTE"));
      EXPECT_EQ(store->getInt("PLAY_COUNT"), 9);
      EXPECT_TRUE(watchdog.finishedInTime()) << "the store blocked on a FIFO";
    });
  }
}

}  // namespace
