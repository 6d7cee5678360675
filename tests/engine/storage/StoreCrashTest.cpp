// A child process writes to the store in a loop and reports every value once its flush has returned; the parent
// kills it with SIGKILL at a random moment, reopens the store and checks that everything reported reads back
// intact. Repeated a few hundred times, the kills land in every part of a write, an open and a journal recovery.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "engine/base/Sanitizer.h"
#include "engine/storage/KeyValueStore.h"

using engine::KeyValueStore;

namespace {

constexpr int kKills = 220;

std::string entryKey(int64_t i) {
  char key[32];
  std::snprintf(key, sizeof key, "entry.%08lld", static_cast<long long>(i));
  return key;
}

// Long enough to spill over several database pages; every value differs from its neighbours.
std::string textFor(int64_t i) {
  std::string text = "value " + std::to_string(i) + " ";
  size_t length = 3000 + static_cast<size_t>(i % 7) * 1000;
  while (text.size() < length) text += static_cast<char>('a' + (text.size() * 7 + static_cast<size_t>(i)) % 26);
  return text;
}

[[noreturn]] void childLoop(const std::string& path, int reportFd) {
  KeyValueStore::setPath(path);
  KeyValueStore* store = KeyValueStore::getInstance();
  for (int64_t i = store->getInt64("counter", -1) + 1;; ++i) {
    store->setString(entryKey(i), textFor(i));
    store->setInt64("counter", i);
    store->setString("long", textFor(i));
    store->flush();
    if (::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(3);
  }
}

// The last value the child reported (or `last` when it reported none).
int64_t drainReports(int fd, int64_t last, int* reports) {
  int64_t value = 0;
  while (::read(fd, &value, sizeof value) == sizeof value) {
    last = value;
    ++*reports;
  }
  return last;
}

// Under AddressSanitizer every write of the child is several times slower; the kill window widens with it, so
// that kills still land all through a run and not only before its first flush.
constexpr int kSlowdown = engine::UNDER_ADDRESS_SANITIZER ? 4 : 1;

TEST(StoreCrash, EveryFlushedValueSurvivesSigkill) {
  testing_support::TempFolder folder;
  const std::string path = folder.file("settings.sqlite");
  KeyValueStore::destroyInstance();
  std::mt19937 random(20261223);
  // The kill lands at a random moment in this window. On a loaded machine a child may not reach its first flush
  // in it: while fewer than a quarter of the kills so far came after a flush, each kill before any flush widens
  // the window a little (up to eight times), and the run goes on (up to four times as many kills) until a quarter
  // of its kills have landed after a flush.
  const int baseWindow = 25000 * kSlowdown;
  int windowMicros = baseWindow;

  int64_t flushed = -1;      // the last value the children reported
  int64_t known = -1;        // the last value known to be committed: reported, or read back after a kill
  long long longIndex = -1;  // the value "long" held at the last check
  int midRunKills = 0;       // kills after at least one flush of that run
  auto started = std::chrono::steady_clock::now();
  int kills = 0;
  for (int kill = 0; kill < 4 * kKills && (kill < kKills || midRunKills <= kKills / 4); ++kill) {
    ++kills;
    std::uniform_int_distribution<int> delayMicros(0, windowMicros);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      childLoop(path, fds[1]);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own with status " << status;
    int reports = 0;
    flushed = drainReports(fds[0], flushed, &reports);
    ::close(fds[0]);
    midRunKills += reports > 0 ? 1 : 0;
    if (reports == 0 && 4 * midRunKills <= kill) {
      windowMicros = std::min(windowMicros + windowMicros / 8, 8 * baseWindow);
    }
    known = std::max(known, flushed);

    SCOPED_TRACE("kill " + std::to_string(kill) + ", last committed " + std::to_string(known));
    KeyValueStore::setPath(path);
    KeyValueStore* store = KeyValueStore::getInstance();
    ASSERT_EQ(store->getMovedAsidePath(), "") << "the store was found damaged";
    ASSERT_EQ(store->getPath(), path);
    // The write in flight may have landed; nothing before it may be lost.
    int64_t counter = store->getInt64("counter", -1);
    ASSERT_TRUE(counter == known || counter == known + 1) << "counter " << counter;
    for (int64_t i = 0; i <= known; ++i) {
      ASSERT_EQ(store->getString(entryKey(i), "<missing>"), textFor(i)) << entryKey(i);
    }
    if (store->contains(entryKey(known + 1))) {
      ASSERT_EQ(store->getString(entryKey(known + 1)), textFor(known + 1)) << "a half-written entry";
    }
    std::string text = store->getString("long", "<missing>");
    if (text == "<missing>") {
      // Only the very first round can be killed between its counter and its first "long"; once written, "long"
      // never goes away.
      ASSERT_EQ(longIndex, -1) << "\"long\" was lost";
      ASSERT_LE(counter, 0);
      ASSERT_LT(flushed, 0) << "\"long\" is missing although the child reported a flush";
    } else if (counter >= 0) {
      // "long" is written after "counter", so it may lag behind it, but it is always one whole value, never older
      // than the last one read back, and current when the child reported the counter.
      long long index = -1;
      ASSERT_EQ(std::sscanf(text.c_str(), "value %lld ", &index), 1) << text.substr(0, 40);
      ASSERT_EQ(text, textFor(index)) << "a damaged value";
      ASSERT_LE(index, counter);
      ASSERT_GE(index, longIndex);
      if (counter == flushed) {
        ASSERT_EQ(index, counter);
      }
      longIndex = index;
    }
    known = counter;
    KeyValueStore::destroyInstance();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "store crash: " << kills << " kills (" << midRunKills << " after a flush), " << known + 1
            << " values committed, " << seconds << " s" << std::endl;
  RecordProperty("kills", kills);
  RecordProperty("committedValues", static_cast<int>(known + 1));
  // Kills that always hit before the first flush would test nothing.
  EXPECT_GT(midRunKills, kKills / 4);
}

}  // namespace
