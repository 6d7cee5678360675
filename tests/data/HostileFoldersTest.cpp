// The real executable on data and cache folders a player's machine can hold: things that are not files where its
// files should be. Every launch runs in a child with a deadline, so a launch that hangs fails the test instead of
// holding it up.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FifoWatchdog.h"
#include "GameLaunch.h"
#include "TempFolder.h"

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

}  // namespace
