/*
 * Checks how the per-user data, cache and private folders are chosen. The data and cache lookups
 * get their environment as a plain struct, so a table of cases covers them without touching the
 * process. The private folder lookup reads the real TMPDIR, so that test sets the variable for
 * each case, creates real folders on disk, and puts the old value back at the end.
 */
#include "engine/storage/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"

using engine::user_folders::Environment;

namespace {

TEST(UserFolders, DataAndCacheFollowXdgThenHomeThenTheAccountsHome) {
  struct Case {
    const char* name;
    Environment environment;  // XDG_DATA_HOME, XDG_CACHE_HOME, HOME, the account's home
    std::string data;
    std::string cache;
  };
  const Case cases[] = {
      {"XDG variables win", {"/x/data", "/x/cache", "/home/me", ""}, "/x/data/tressmoor/", "/x/cache/tressmoor/"},
      {"a trailing slash is not doubled",
       {"/x/data/", "/x/cache/", "/home/me/", ""},
       "/x/data/tressmoor/",
       "/x/cache/tressmoor/"},
      {"relative XDG variables are ignored",
       {"data", "./cache", "/home/me", ""},
       "/home/me/.local/share/tressmoor/",
       "/home/me/.cache/tressmoor/"},
      {"empty XDG variables are ignored",
       {"", "", "/home/me", ""},
       "/home/me/.local/share/tressmoor/",
       "/home/me/.cache/tressmoor/"},
      {"HOME before the account's home",
       {"", "", "/home/me", "/home/account"},
       "/home/me/.local/share/tressmoor/",
       "/home/me/.cache/tressmoor/"},
      {"HOME unset or empty: the account's home",
       {"", "", "", "/home/account"},
       "/home/account/.local/share/tressmoor/",
       "/home/account/.cache/tressmoor/"},
      {"a relative HOME is ignored",
       {"", "", "me", "/home/account"},
       "/home/account/.local/share/tressmoor/",
       "/home/account/.cache/tressmoor/"},
      {"one XDG variable without any home", {"/x/data", "", "", ""}, "/x/data/tressmoor/", ""},
      {"no home at all: no default, never a shared folder", {"", "", "", ""}, "", ""},
      {"a relative HOME and no account", {"data", "cache", "me", ""}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Data and cache are resolved separately: with only "/x/data" set and no home, data gives
    // "/x/data/tressmoor/" while cache gives an empty string.
    EXPECT_EQ(engine::user_folders::dataFolder(c.environment), c.data);
    EXPECT_EQ(engine::user_folders::cacheFolder(c.environment), c.cache);
  }
}

// Each call makes a folder nobody else had, that only this user can open, under $TMPDIR when it is absolute.
TEST(UserFolders, PrivateFoldersAreFreshAndOnlyTheUsersOwn) {
  testing_support::TempFolder top;
  const char* old = std::getenv("TMPDIR");
  // Copied before the loop because setenv may invalidate the pointer getenv returned; after that,
  // old serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  struct Case {
    const char* name;
    std::string tmpdir;
    std::string under;
  };
  const Case cases[] = {
      {"under an absolute TMPDIR", top.path(), top.path()},
      {"a relative TMPDIR is ignored", "relative/tmp", "/tmp/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
    // Many at once: calls within one clock tick each get a folder of their own.
    std::vector<std::string> folders;
    for (int i = 0; i < 16; ++i) folders.push_back(engine::user_folders::privateFolder());
    for (const std::string& folder : folders) {
      // A result of 0 from rfind at position 0 means "starts with". The prefix is joined without a
      // separator, so under has to end in a slash, as "/tmp/" does.
      ASSERT_EQ(folder.rfind(c.under + "tressmoor-", 0), 0u) << folder;
      EXPECT_EQ(folder.back(), '/');
      struct stat st {};
      ASSERT_EQ(::stat(folder.c_str(), &st), 0);
      EXPECT_TRUE(S_ISDIR(st.st_mode));
      // The mask drops the file type bits that st_mode also carries, leaving the permissions to
      // compare.
      EXPECT_EQ(st.st_mode & 0777, 0700u);
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
    // The set collapses equal paths, so a single repeat among the 16 would make it smaller than
    // the vector.
    EXPECT_EQ(std::set<std::string>(folders.begin(), folders.end()).size(), folders.size());
    // This remove deletes a directory only when it is empty.
    for (const std::string& folder : folders) std::filesystem::remove(folder);
  }
  old ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
}

}  // namespace
