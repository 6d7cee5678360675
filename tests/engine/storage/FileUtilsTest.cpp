/*
 * Checks file lookup, reading and writing against throwaway folders, and the default data and
 * cache folders against a changed environment. The fixture makes one temporary folder the assets
 * root and keeps a second one outside it, so a test can tell names resolved under the root from
 * paths read straight from the file system. Both groups of tests go through the one FileUtils
 * instance and must destroy it, or its settings would reach the next test. Log lines are captured
 * and counted, because how often a problem is reported is part of what is checked.
 */
#include "engine/storage/FileUtils.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "TempFolder.h"

using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

// Writes with the standard library rather than FileUtils, so a test's input does not depend on the
// code being tested. The parent folders come first because ofstream does not create them, and the
// stream closes on return, so the bytes can be read back at once.
void writeWhole(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class FileUtilsTest : public ::testing::Test {
protected:
  void SetUp() override {
    files()->setAssetsRoot(assets.path());
    writeWhole(assets.file("content/data/customer.json"), "{\"customers\":[]}");
    writeWhole(assets.file("top.txt"), "top");
    writeWhole(outside.file("secret.txt"), "outside");
  }
  // The instance outlives the fixture object; without this the next test would start with this
  // one's assets root.
  void TearDown() override { FileUtils::destroyInstance(); }
  FileUtils* files() { return FileUtils::getInstance(); }

  TempFolder assets;
  TempFolder outside;
};

TEST_F(FileUtilsTest, AssetNamesResolveUnderTheRoot) {
  EXPECT_EQ(files()->fullPathForFilename("content/data/customer.json"), assets.file("content/data/customer.json"));
  EXPECT_EQ(files()->getStringFromFile("content/data/customer.json"), "{\"customers\":[]}");
  EXPECT_TRUE(files()->isFileExist("top.txt"));
  EXPECT_FALSE(files()->isFileExist("content/data"));  // a folder is not a file
  EXPECT_EQ(files()->fullPathForFilename("missing.png"), "");
  EXPECT_EQ(files()->getDataFromFile("top.txt"), (std::vector<uint8_t>{'t', 'o', 'p'}));
}

TEST_F(FileUtilsTest, EscapingAssetNamesAreRefusedAndLoggedOnce) {
  // For an outside folder "/tmp/x/", parent_path() drops the trailing slash and filename() gives
  // "x", so the name becomes "../x/secret.txt". When both folders share a parent, that points at a
  // file that exists, so the empty result comes from the refusal and not from a missing file.
  const std::string escape = "../" + std::filesystem::path(outside.path()).parent_path().filename().string() +
                             "/secret.txt";
  // "content/data/.." would still end inside the root, yet it must be refused too: a ".."
  // component is enough, wherever the name finally leads.
  const std::string names[] = {
      "..",
      "../top.txt",
      "content/../../top.txt",
      "content/data/..",
      escape,
      assets.file("top.txt"),  // absolute names are not asset names
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    // A new capture for each name keeps the counts apart. The second lookup must give the same
    // empty answer without adding a line.
    LogCapture log;
    EXPECT_EQ(files()->fullPathForFilename(name), "");
    EXPECT_EQ(files()->fullPathForFilename(name), "");
    EXPECT_EQ(log.count("refused"), 1) << "one line a name";
  }
  // Names that merely contain dots stay allowed.
  writeWhole(assets.file("a..b/..c"), "dots");
  EXPECT_EQ(files()->getStringFromFile("a..b/..c"), "dots");
}

TEST_F(FileUtilsTest, MissingFilesAreReportedOnce) {
  LogCapture log;
  // The three names fail in different ways: a missing asset, a missing absolute path and a refused
  // name. Nine reads must leave three lines, so the capture spans the whole loop.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(files()->getStringFromFile("images/missing.png"), "");
    EXPECT_TRUE(files()->getDataFromFile(outside.file("gone.bin")).empty());
    EXPECT_EQ(files()->getStringFromFile("../escape.txt"), "");
  }
  EXPECT_EQ(log.lines.size(), 3u) << "one line for each name, whatever the number of reads";
}

TEST_F(FileUtilsTest, AbsolutePathsReadTheFileSystem) {
  EXPECT_TRUE(files()->isFileExist(outside.file("secret.txt")));
  EXPECT_EQ(files()->getStringFromFile(outside.file("secret.txt")), "outside");
  EXPECT_FALSE(files()->isFileExist(outside.file("nope.txt")));
  EXPECT_EQ(files()->getStringFromFile(outside.file("nope.txt")), "");
}

// Only regular files are read: a folder or a device gives nothing, and a FIFO, whose opening would wait for a
// writer, is refused without waiting. One line a path.
TEST_F(FileUtilsTest, OnlyRegularFilesAreRead) {
  const std::string fifo = outside.file("game_config.json");
  ASSERT_TRUE(testing_support::makeFifo(fifo));
  std::filesystem::create_directory(outside.file("folder"));
  // /dev/zero never reaches an end of file, so reading it until the end would not return.
  for (const std::string& path : {fifo, outside.file("folder"), std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    LogCapture log;
    testing_support::FifoWatchdog watchdog({fifo});
    EXPECT_EQ(files()->getStringFromFile(path), "");
    EXPECT_TRUE(files()->getDataFromFile(path).empty());
    EXPECT_TRUE(watchdog.finishedInTime()) << "the read blocked";
    // The string read and the data read of one path share a single line. The size check after it
    // rules out lines with any other wording.
    EXPECT_EQ(log.count("not a regular file"), 1) << (log.lines.empty() ? "no line" : log.lines.front());
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

TEST_F(FileUtilsTest, AtomicWriteReplacesWholeFilesAndLeavesNoTemporaries) {
  const std::string target = outside.file("game_config.json");
  ASSERT_TRUE(files()->writeStringToFile("first", target));
  ASSERT_TRUE(files()->writeDataToFile({'s', 'e', 'c', 'o', 'n', 'd', '\0', '!'}, target));
  // The length is given because a string built from the bare literal would stop at the zero byte
  // and hold 6 characters instead of 8.
  EXPECT_EQ(files()->getStringFromFile(target), std::string("second\0!", 8));
  ASSERT_TRUE(files()->writeStringToFile("", target));
  // The size is taken from the file system because an empty string from getStringFromFile could
  // also mean a failed read.
  EXPECT_EQ(std::filesystem::file_size(target), 0u);
  // Counting entries also catches a leftover whose name does not contain ".tmp".
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(outside.path())) {
    ++entries;
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(entries, 2);  // secret.txt and game_config.json
}

TEST_F(FileUtilsTest, SavedFilesFollowTheUmask) {
  const std::string target = outside.file("game_config.json");
  // umask returns the previous mask only while setting a new one, so this call saves the
  // process-wide value that is put back at the end.
  const mode_t before = ::umask(022);
  for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002), mode_t(027)}) {
    SCOPED_TRACE(testing::Message() << std::oct << mask);
    ::umask(mask);
    // With the target gone, the first write creates it and the second replaces it; both must end
    // with the same mode.
    std::filesystem::remove(target);
    for (const char* text : {"created", "replaced"}) {
      ASSERT_TRUE(files()->writeStringToFile(text, target));
      struct stat st {};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      // Mask 027 gives 0666 & ~027 = 0640, and 077 gives 0600. A temporary made by mkstemp starts
      // at 0600, so renaming it without setting its mode would pass for 077 alone.
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << text;
    }
  }
  ::umask(before);
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldFile) {
  const std::string target = outside.file("kept.txt");
  ASSERT_TRUE(files()->writeStringToFile("old", target));
  LogCapture log;
  // A write does not create missing parent folders, and the relative name after it is refused even
  // though the text could be written somewhere.
  EXPECT_FALSE(files()->writeStringToFile("new", outside.file("missing-folder/kept.txt")));
  EXPECT_FALSE(files()->writeStringToFile("new", "relative.txt"));
  // A folder in the way of the rename: the write fails and nothing is left behind.
  std::filesystem::create_directory(outside.file("folder"));
  writeWhole(outside.file("folder/inside"), "x");
  EXPECT_FALSE(files()->writeStringToFile("new", outside.file("folder")));
  EXPECT_EQ(files()->getStringFromFile(target), "old");
  // One line for each of the three failed writes; the capture starts after the successful one.
  EXPECT_EQ(log.lines.size(), 3u);
  for (const auto& entry : std::filesystem::directory_iterator(outside.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// A writer killed between its temporary file and the rename leaves the temporary behind; the next write of the
// same file removes it, and only it.
TEST_F(FileUtilsTest, WriteRemovesTemporariesOfKilledWriters) {
  const std::string target = outside.file("game_config.json");
  // A leftover is recognised by a dot, the target's name, ".tmp-" and six characters.
  const std::string stale[] = {outside.file(".game_config.json.tmp-a1B2c3"),
                               outside.file(".game_config.json.tmp-zzzzzz")};
  // Each of these misses that pattern in its own way: another target's name, seven characters
  // after the dash, and no temporary suffix at all.
  const std::string others[] = {outside.file(".other.json.tmp-a1B2c3"), outside.file(".game_config.json.tmp-seven77"),
                                outside.file("game_config.json.bak")};
  for (const auto& path : stale) writeWhole(path, "half");
  for (const auto& path : others) writeWhole(path, "keep");
  ASSERT_TRUE(files()->writeStringToFile("whole", target));
  EXPECT_EQ(files()->getStringFromFile(target), "whole");
  for (const auto& path : stale) EXPECT_FALSE(std::filesystem::exists(path)) << path;
  for (const auto& path : others) EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

TEST_F(FileUtilsTest, OversizedFilesAreNotRead) {
  const std::string big = outside.file("big.bin");
  {
    std::ofstream out(big, std::ios::binary);
    // Seeking to the limit and putting one byte makes the file MAX_FILE_SIZE + 1 bytes long, just
    // over the limit, without writing the bytes before it. The inner scope closes the stream so
    // that the full size is on disk before the read.
    out.seekp(static_cast<std::streamoff>(FileUtils::MAX_FILE_SIZE));
    out.put('x');
  }
  LogCapture log;
  EXPECT_TRUE(files()->getDataFromFile(big).empty());
  EXPECT_EQ(log.count("limit"), 1);
  EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemandAndEndsWithSlash) {
  TempFolder data;
  files()->setWritablePath(data.path() + "deep/er/tressmoor");
  // Setting the path must not touch the disk; the getter below makes the missing levels and adds
  // the slash.
  EXPECT_FALSE(std::filesystem::exists(data.path() + "deep"));
  EXPECT_EQ(files()->getWritablePath(), data.path() + "deep/er/tressmoor/");
  EXPECT_TRUE(std::filesystem::is_directory(data.path() + "deep/er/tressmoor"));
}

TEST(FileUtilsDefaults, WritablePathFollowsXdgThenHome) {
  TempFolder home;
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate the pointers getenv returned. From here
  // on the pointers serve only to tell whether a variable was set.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", (home.path() + "xdg").c_str(), 1);
  // A new instance follows each change of the environment, so no path worked out under the earlier
  // values can answer.
  FileUtils::destroyInstance();
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), home.path() + "xdg/tressmoor/");

  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", (home.path() + "me").c_str(), 1);
  FileUtils::destroyInstance();
  EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), home.path() + "me/.local/share/tressmoor/");
  EXPECT_TRUE(std::filesystem::is_directory(home.path() + "me/.local/share/tressmoor"));

  FileUtils::destroyInstance();
  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  ::setenv("HOME", savedHome.c_str(), 1);
}

// The cache folder is the machine's, apart from the writable folder: --data-dir or XDG_DATA_HOME never move it.
TEST(FileUtilsDefaults, CachePathFollowsXdgCacheThenHome) {
  TempFolder home;
  // The cases below keep c_str() pointers into these two strings, so both must stay alive and
  // unchanged until the loop ends.
  const std::string xdg = home.path() + "xdg";
  const std::string me = home.path() + "me";
  const passwd* account = ::getpwuid(::getuid());
  // getpwuid gives null for a user without an entry, and its result may be overwritten by a later
  // call, so the path is copied out here. With no entry or no existing home folder, the expected
  // cache path is empty.
  const std::string accountCache = account && std::filesystem::is_directory(account->pw_dir)
                                       ? (std::filesystem::path(account->pw_dir) / ".cache/tressmoor/").string()
                                       : "";
  struct Case {
    const char* name;
    const char* xdgCache;  // nullptr = unset
    const char* home;      // nullptr = unset
    std::string expected;
  };
  const Case cases[] = {
      {"XDG_CACHE_HOME wins", xdg.c_str(), me.c_str(), xdg + "/tressmoor/"},
      {"a relative XDG_CACHE_HOME is ignored", "relative/cache", me.c_str(), me + "/.cache/tressmoor/"},
      {"HOME without XDG_CACHE_HOME", nullptr, me.c_str(), me + "/.cache/tressmoor/"},
      // Not a shared folder: the home folder the password database gives this user.
      {"neither: the account's home", nullptr, nullptr, accountCache},
  };
  const char* oldXdg = std::getenv("XDG_CACHE_HOME");
  const char* oldHome = std::getenv("HOME");
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.xdgCache ? ::setenv("XDG_CACHE_HOME", c.xdgCache, 1) : ::unsetenv("XDG_CACHE_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    FileUtils::destroyInstance();
    // No expected path contains this folder, so a cache path derived from the writable one would
    // fail in each case.
    FileUtils::getInstance()->setWritablePath(home.path() + "data");
    EXPECT_EQ(FileUtils::getInstance()->getCachePath(), c.expected);
    EXPECT_FALSE(std::filesystem::exists(xdg)) << "the cache folder is made by its first write, not by asking";
  }
  // Both variables are still unset from the last case, so the answer can only come from the
  // explicit path, with the slash added.
  FileUtils::getInstance()->setCachePath(home.path() + "chosen");
  EXPECT_EQ(FileUtils::getInstance()->getCachePath(), home.path() + "chosen/");

  FileUtils::destroyInstance();
  oldXdg ? ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  // The last case removed HOME, so a variable that was unset at the start simply stays unset.
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
