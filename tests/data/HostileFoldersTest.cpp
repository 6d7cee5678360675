// The real executable on data and cache folders a player's machine can hold: things that are not files where its
// files should be. Every launch runs in a child with a deadline, so a launch that hangs fails the test instead of
// holding it up.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FifoWatchdog.h"
#include "GameLaunch.h"
#include "TempFolder.h"
#include "engine/storage/KeyValueStore.h"

namespace {

using testing_support::GameLaunch;
using testing_support::GameRun;
using testing_support::makeFifo;
using testing_support::runGame;
using testing_support::TempFolder;

int countIn(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

// FIFOs at the names of the store, the analytics log and the compiled shader programs: each was opened as if it
// were a file, which waits for a writer for ever. The launch ends as usual, says once for each what it did, and
// the next launch is quiet.
TEST(HostileFolders, FifosWhereTheGamesFilesShouldBeDoNotHangALaunch) {
  TempFolder folder;
  const std::string data = folder.file("data/"), cache = folder.file("cache/");
  GameLaunch launch;
  // Offscreen GL, so the shader programs are compiled and saved; a few frames reach the first analytics line.
  launch.args = {"--headless", "--render", "--data-dir", data, "--cache-dir", cache};
  launch.env = {{"LP_NUM_THREADS", "2"}};
  launch.input = "frames 10\n";
  GameRun first = runGame(launch);
  ASSERT_TRUE(first.exitedWith(0)) << first.describe();
  const std::vector<std::string> programs = namesIn(cache);
  ASSERT_FALSE(programs.empty()) << "no compiled program was saved";

  std::vector<std::string> fifos = {data + "settings.sqlite", data + "analytics.jsonl"};
  for (const std::string& name : programs) fifos.push_back(cache + name);
  for (const char* name : {"settings.sqlite", "settings.sqlite-wal", "settings.sqlite-shm"}) {
    std::filesystem::remove(data + name);
  }
  std::filesystem::remove(data + "analytics.jsonl");
  for (const std::string& fifo : fifos) {
    std::filesystem::remove(fifo);
    ASSERT_TRUE(makeFifo(fifo)) << fifo;
  }

  launch.deadline = std::chrono::seconds(30);
  GameRun hostile = runGame(launch);
  EXPECT_TRUE(hostile.exitedWith(0)) << hostile.describe();
  EXPECT_EQ(countIn(hostile.err, "settings.sqlite is not a regular file"), 1) << hostile.err;
  EXPECT_EQ(countIn(hostile.err, "analytics.jsonl"), 1) << hostile.err;
  EXPECT_EQ(countIn(hostile.err, "ProgramCache: not using"), int(programs.size())) << hostile.err;

  // The store was moved aside and a fresh one saved; the programs were saved again. The analytics FIFO is the
  // player's to remove (a reader may be meant to come), and is written to as soon as one reads it.
  GameRun again = runGame(launch);
  EXPECT_TRUE(again.exitedWith(0)) << again.describe();
  EXPECT_EQ(countIn(again.err, "not a regular file"), 0) << again.err;
  EXPECT_EQ(countIn(again.err, "ProgramCache"), 0) << again.err;
  EXPECT_EQ(countIn(again.err, "progress cannot be saved"), 0) << again.err;
}

// True when `user` can run the game from this build tree (a tree under a private folder is closed to others).
bool canRunAs(uid_t user, const std::string& assets) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool can = ::setgid(user) == 0 && ::setuid(user) == 0 && ::access(TRESSMOOR_EXECUTABLE, X_OK) == 0 &&
                     ::access((assets + "/config/game_config.json").c_str(), R_OK) == 0;
    ::_exit(can ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// With no home folder (HOME unset, and none in the password database) the game keeps its files in a folder made
// for the run that only its user can open, and says so: never a fixed folder every user of the machine shares,
// where another user could plant a store for it to read or a link that sends its writes elsewhere. Where not even
// that can be made it saves nothing, says so once, and writes nowhere else (not in its working folder).
TEST(HostileFolders, WithoutAHomeTheGameSavesInAPrivateFolderNeverASharedOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the game as users without a home";
  const std::string assets = std::string(TRESSMOOR_SOURCE_DIR) + "/assets";
  struct Case {
    const char* name;
    uid_t user;
    bool tmpWritable;  // whether TMPDIR lets the user make a folder
    const char* line;
  };
  const Case cases[] = {
      {"a user the password database does not know", 54321, true, "saving in the private folder "},
      {"a user whose home folder does not exist (nobody)", 65534, true, "saving in the private folder "},
      {"no home, and TMPDIR refuses a private folder", 54321, false, "nothing is saved this run"},
  };
  const auto shared = std::filesystem::perms::all | std::filesystem::perms::sticky_bit;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!canRunAs(c.user, assets)) GTEST_SKIP() << "user " << c.user << " cannot read this build tree";
    TempFolder top;
    std::filesystem::permissions(top.path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const std::string tmp = top.file("tmp/"), work = top.file("work/");
    std::filesystem::create_directory(tmp);
    std::filesystem::create_directory(work);
    std::filesystem::permissions(tmp, c.tmpWritable ? shared : std::filesystem::perms::owner_all);
    std::filesystem::permissions(work, shared);
    GameLaunch launch;
    launch.args = {"--headless", "--assets", assets};
    launch.env = {
        {"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"XDG_CACHE_HOME", std::nullopt}, {"TMPDIR", tmp}};
    launch.input = "frames 10\n";
    launch.user = c.user;
    launch.workingFolder = work;
    GameRun run = runGame(launch);
    ASSERT_TRUE(run.exitedWith(0)) << run.describe();
    EXPECT_EQ(countIn(run.err, c.line), 1) << run.err;
    EXPECT_EQ(countIn(run.err, "KeyValueStore"), 0) << "the store has nothing to add: " << run.err;
    EXPECT_TRUE(namesIn(work).empty()) << "nothing is written in the working folder";

    const std::vector<std::string> made = namesIn(tmp);
    if (!c.tmpWritable) {
      EXPECT_TRUE(made.empty());
      continue;
    }
    ASSERT_EQ(made.size(), 1u) << "one private folder under TMPDIR";
    EXPECT_EQ(countIn(run.err, tmp + made[0] + "/"), 1) << "the line names it: " << run.err;
    const std::string folder = tmp + made[0] + "/";
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, c.user);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "settings.sqlite"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "game_config.json"));
  }
}

// A folder as long as the system allows a path to be in practice (4,000 bytes; it takes 4,095), where SQLite's own
// limit (512 bytes) refused the store and progress was never saved. The store, its journal, its damage handling,
// the configuration copy and the analytics log all work there.
TEST(HostileFolders, AFourThousandByteDataFolderSavesLikeAnyOther) {
  TempFolder top;
  std::string data = top.path();
  while (data.size() < 4000) data += std::string(200, 'd').substr(0, std::min<size_t>(200, 4000 - data.size())) + "/";
  ASSERT_GE(data.size(), 4000u);
  GameLaunch launch;
  launch.args = {"--headless", "--data-dir", data};
  launch.input = "frames 10\n";
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("launch " + std::to_string(run));
    GameRun played = runGame(launch);
    ASSERT_TRUE(played.exitedWith(0)) << played.describe();
    EXPECT_EQ(played.err.find("cannot be saved"), std::string::npos) << played.err;
  }
  // A damaged store there is moved aside beside it and a fresh one starts.
  ASSERT_TRUE(std::filesystem::is_regular_file(data + "settings.sqlite")) << "no store was saved";
  std::filesystem::rename(data + "settings.sqlite", data + "kept.sqlite");
  std::ofstream(data + "settings.sqlite", std::ios::binary) << std::string(4096, 'x');
  GameRun damaged = runGame(launch);
  ASSERT_TRUE(damaged.exitedWith(0)) << damaged.describe();
  EXPECT_EQ(countIn(damaged.err, "is damaged"), 1) << damaged.err;
  EXPECT_EQ(damaged.err.find("cannot be saved"), std::string::npos) << damaged.err;

  // Read where the path is short, so the check does not lean on what it checks.
  const std::string shortFolder = top.file("short/");
  std::filesystem::rename(top.path() + std::string(200, 'd'), shortFolder);
  const std::string moved = shortFolder + data.substr(top.path().size() + 201);
  const std::vector<std::string> names = namesIn(moved);
  EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](const std::string& name) { return name.rfind("settings.sqlite.corrupt-", 0) == 0; }),
            1);
  EXPECT_EQ(
      testing_support::GameLauncher::readWhole(moved + "game_config.json"),
      testing_support::GameLauncher::readWhole(std::string(TRESSMOOR_SOURCE_DIR) + "/assets/config/game_config.json"));
  EXPECT_EQ(countIn(testing_support::GameLauncher::readWhole(moved + "analytics.jsonl"), "\"screen\":\"splash\""), 3);
  for (const auto& [file, runs] : {std::pair<const char*, int>{"kept.sqlite", 2}, {"settings.sqlite", 1}}) {
    SCOPED_TRACE(file);
    engine::KeyValueStore::setPath(moved + file);
    EXPECT_EQ(engine::KeyValueStore::getInstance()->getInt("QUELMAR_RUN_COUNT"), runs);
    engine::KeyValueStore::destroyInstance();
  }
}

// Two games on one data folder (a player starting it twice) each read the saved values, changed and wrote them,
// and one's change was lost: 20 launches in 10 overlapping pairs counted 12 runs. One game at a time holds the
// folder; the other launch of a pair ends at once with status 0 and a line, so every run that played is counted.
TEST(HostileFolders, OverlappingLaunchesOnOneFolderLoseNoRunCount) {
  TempFolder folder;
  const std::string data = folder.file("data/");
  GameLaunch longer, shorter;
  longer.args = shorter.args = {"--headless", "--data-dir", data};
  // The first of a pair plays for a while, so the second meets it.
  longer.input = "wait 20\n";
  shorter.input = "frames 10\n";
  const int pairs = 10;
  int played = 0, turnedAway = 0;
  for (int pair = 0; pair < pairs; ++pair) {
    testing_support::GameLauncher first(longer), second(shorter);
    for (GameRun run : {first.wait(), second.wait()}) {
      ASSERT_TRUE(run.exitedWith(0)) << run.describe();
      const bool away = run.err.find("already running on the data folder " + data + "; this launch ends") !=
                        std::string::npos;
      turnedAway += away ? 1 : 0;
      played += away ? 0 : 1;
    }
  }
  EXPECT_GE(turnedAway, 1) << "no launch met another: the pairs did not overlap";
  engine::KeyValueStore::setPath(data + "settings.sqlite");
  EXPECT_EQ(engine::KeyValueStore::getInstance()->getInt("QUELMAR_RUN_COUNT"), played)
      << played << " launches played, " << turnedAway << " were turned away";
  engine::KeyValueStore::destroyInstance();
}

// A second launch on the folder of a game in a window brings that window to the front and ends. Needs a display
// (ctest runs it under xvfb-run).
TEST(HostileFolders, ASecondLaunchBringsTheFirstWindowToTheFront) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display";
  TempFolder folder;
  GameLaunch window;
  window.args = {"--data-dir", folder.file("data"), "--cache-dir", folder.file("cache")};
  window.env = {{"LP_NUM_THREADS", "2"}, {"SDL_AUDIODRIVER", "dummy"}};
  testing_support::GameLauncher first(window);
  ASSERT_TRUE(first.waitForError("first frame shown", std::chrono::seconds(60))) << first.stop().describe();

  GameLaunch again = window;
  again.deadline = std::chrono::seconds(20);
  GameRun second = runGame(again);
  EXPECT_TRUE(second.exitedWith(0)) << second.describe();
  EXPECT_NE(second.err.find("already running on the data folder " + folder.file("data/") +
                            "; its window is brought to the front"),
            std::string::npos)
      << second.err;
  EXPECT_TRUE(first.waitForError("brought it to the front", std::chrono::seconds(10))) << first.errorSoFar();
  first.stop();
}

}  // namespace
