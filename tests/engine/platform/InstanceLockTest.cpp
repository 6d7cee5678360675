// One game at a time on a data folder: the lock's states, that an ended holder (even a killed one) leaves no lock
// behind, the request to show the holder's window, and folders where no lock can be taken.

#include "engine/platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FifoWatchdog.h"
#include "LogCapture.h"
#include "TempFolder.h"

namespace engine {
namespace {

using State = InstanceLock::State;
using testing_support::LogCapture;
using testing_support::TempFolder;

TEST(InstanceLock, TheFirstHoldsTheFolderAndALaterOneIsTurnedAwayUntilItEnds) {
  TempFolder folder, other;
  auto first = std::make_unique<InstanceLock>(folder.path());
  EXPECT_EQ(first->getState(), State::Held);
  {
    // The rival lives in the same process, so the lock has to keep two objects apart, not only two
    // processes; a POSIX record lock (fcntl), which belongs to the whole process, would let this
    // one in.
    InstanceLock second(folder.path());
    EXPECT_EQ(second.getState(), State::HeldElsewhere);
    InstanceLock elsewhere(other.path());
    EXPECT_EQ(elsewhere.getState(), State::Held) << "another folder is another game";
  }
  first.reset();
  InstanceLock after(folder.path());
  EXPECT_EQ(after.getState(), State::Held) << "the ended holder left no lock";
}

// A process killed outright (a crash, SIGKILL) holds nothing any more: the kernel lets go of its lock.
TEST(InstanceLock, AKilledHolderLeavesNoLock) {
  TempFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Taken after the fork, so the parent has no copy of its open file; an inherited one could
    // keep the lock alive past the child's death.
    InstanceLock held(folder.path());
    const char state = held.getState() == State::Held ? 'y' : 'n';
    if (::write(ready[1], &state, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char state = 0;
  // Blocks until the child has tried its lock, so the check below cannot run too early. With the
  // parent's write end closed, a child that dies before writing ends the read with 0 instead of
  // hanging it.
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(state, 'y');
  EXPECT_EQ(InstanceLock(folder.path()).getState(), State::HeldElsewhere);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // waitpid has returned, so the child is gone; kill only sends the signal, and a look right after
  // it could still find the lock held.
  EXPECT_EQ(InstanceLock(folder.path()).getState(), State::Held);
}

TEST(InstanceLock, ALaterLaunchAsksAListeningHolderToShowItsWindow) {
  TempFolder folder;
  InstanceLock holder(folder.path());
  ASSERT_EQ(holder.getState(), State::Held);
  // Made before the holder listens, yet its asking succeeds further down: whether anyone listens
  // has to be found out at each call, not once at construction.
  InstanceLock later(folder.path());
  EXPECT_FALSE(later.askHolderToShow()) << "a holder without a window does not listen";
  EXPECT_FALSE(holder.takeShowRequest());

  ASSERT_TRUE(holder.listenForShowRequests());
  EXPECT_FALSE(holder.takeShowRequest());
  EXPECT_TRUE(later.askHolderToShow());
  // This asker is gone at the end of the line, before the holder looks, so a request must outlive
  // the object that sent it.
  EXPECT_TRUE(InstanceLock(folder.path()).askHolderToShow());
  EXPECT_TRUE(holder.takeShowRequest()) << "requests since the last look count as one";
  EXPECT_FALSE(holder.takeShowRequest());
  EXPECT_FALSE(holder.askHolderToShow()) << "the holder does not ask itself";

  TempFolder other;
  InstanceLock elsewhere(other.path());
  ASSERT_TRUE(elsewhere.listenForShowRequests());
  EXPECT_TRUE(later.askHolderToShow());
  EXPECT_FALSE(elsewhere.takeShowRequest()) << "a request reaches the holder of its own folder only";
  EXPECT_TRUE(holder.takeShowRequest());
}

// Where no lock can be taken the game plays on unlocked, after one line, and never waits.
TEST(InstanceLock, FoldersWithoutALockPlayOnUnlockedWithOneLine) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder)> prepare;
  };
  const Case cases[] = {
      {"a FIFO at the lock's name",
       [](const std::string& folder) { ASSERT_TRUE(testing_support::makeFifo(folder + "instance.lock")); }},
      {"a folder at the lock's name",
       [](const std::string& folder) { std::filesystem::create_directory(folder + "instance.lock"); }},
      {"a folder that does not exist", [](const std::string& folder) { std::filesystem::remove_all(folder); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder top;
    // The slash at the end matters: the cases append the file name directly.
    const std::string folder = top.file("data/");
    std::filesystem::create_directory(folder);
    c.prepare(folder);
    LogCapture log;
    // Opening a FIFO can block until its other end is opened, so the watchdog has to be there
    // before the lock is built.
    testing_support::FifoWatchdog watchdog({folder + "instance.lock"});
    InstanceLock lock(folder);
    EXPECT_TRUE(watchdog.finishedInTime()) << "the lock waited on a FIFO";
    EXPECT_EQ(lock.getState(), State::Unavailable);
    EXPECT_EQ(log.count("cannot lock"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FALSE(lock.listenForShowRequests());
    EXPECT_FALSE(lock.askHolderToShow());
  }
}

}  // namespace
}  // namespace engine
