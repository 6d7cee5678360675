// The event bus: order, duplicates, removal by owner, and the snapshot and live-list rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "game/GameEventDispatcher.h"

namespace {

// Sends events through a bus that belongs to one test and compares the order in which listeners
// wrote to a shared list of calls. Game enter is dispatched over the live list and stage changed
// over a snapshot, so a listener removed during an event is treated differently by the two. New
// listeners are held by the autorelease pool; once a test clears it, only the bus or a RefPtr
// keeps them alive.
class Owner : public engine::Ref {
public:
  Owner() = default;
};

struct Recorder {
  std::vector<std::string> calls;
  // The callbacks hold a pointer to this recorder, so it must still exist whenever the bus
  // dispatches. The name is captured by value because the parameter is gone by then.
  GameEventListener* make(engine::Ref* target, const std::string& name) {
    auto* listener = GameEventListener::create(target);
    listener->onGameEnter = [this, name] { calls.push_back(name + ":enter"); };
    listener->onStageChanged = [this, name](const StageData& s) {
      calls.push_back(name + ":stage" + std::to_string(s.stage));
    };
    return listener;
  }
};

class GameEventDispatcherTest : public ::testing::Test {
protected:
  void TearDown() override { engine::AutoreleasePool::getInstance()->clear(); }
  GameEventDispatcher bus;
  Recorder recorder;
  StageData stage5{5, 30, 50, "", {}, {}};
};

}  // namespace

TEST_F(GameEventDispatcherTest, OrderAndDuplicates) {
  auto* a = recorder.make(nullptr, "a");
  auto* b = recorder.make(nullptr, "b");
  bus.addListener(a);
  bus.addListener(b);
  // Adding a again neither calls it twice nor moves it behind b, and the null listener after it is
  // ignored.
  bus.addListener(a);
  bus.addListener(nullptr);
  bus.dispatchOnGameEnter();
  bus.dispatchOnStageChanged(stage5);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a:enter", "b:enter", "a:stage5", "b:stage5"}));
}

TEST_F(GameEventDispatcherTest, RemoveByOwnerRemovesAllOfItAndKeepsOrder) {
  Owner* owner = new Owner();
  auto* a = recorder.make(nullptr, "a");
  auto* b = recorder.make(owner, "b");
  auto* c = recorder.make(nullptr, "c");
  auto* d = recorder.make(owner, "d");
  for (auto* l : {a, b, c, d}) bus.addListener(l);
  bus.removeListener(owner);
  // The cast selects the overload that takes an owner. A null owner removes nothing, even though a
  // and c were created with a null target.
  bus.removeListener(static_cast<engine::Ref*>(nullptr));
  bus.dispatchOnGameEnter();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a:enter", "c:enter"}));
  // The owner came from new, so the test gives back that first reference itself.
  owner->release();
}

TEST_F(GameEventDispatcherTest, ListenerWithOnlyOneCallbackIsSkippedForOthers) {
  int clears = 0;
  auto* listener = GameEventListener::create(nullptr);
  // The other callbacks stay empty. Calling an empty std::function throws, so the bus has to test
  // each one before the call.
  listener->onStageClear = [&](const StageData&) { ++clears; };
  bus.addListener(listener);
  bus.dispatchOnGameEnter();
  bus.dispatchOnGameOver();
  bus.dispatchOnStageChanged(stage5);
  bus.dispatchOnScoreChanged(3);
  bus.dispatchOnStageClear(stage5);
  EXPECT_EQ(clears, 1);
}

TEST_F(GameEventDispatcherTest, SnapshotDispatchCallsRemovedListenersAndSkipsAddedOnes) {
  auto* a = recorder.make(nullptr, "a");
  auto* b = recorder.make(nullptr, "b");
  // Held by a RefPtr because the pool is cleared before the bus gets this listener.
  engine::RefPtr<GameEventListener> late = recorder.make(nullptr, "late");
  bus.addListener(a);
  bus.addListener(b);
  // Replaces the recorder's callback. By the time it runs the snapshot is already taken: b is
  // still called after its removal, and late is not called until the next event.
  a->onStageChanged = [&](const StageData&) {
    recorder.calls.push_back("a:stage");
    bus.removeListener(b);
    bus.addListener(late);
  };
  // Nothing else holds b: the snapshot keeps it alive for the call.
  engine::AutoreleasePool::getInstance()->clear();
  bus.dispatchOnStageChanged(stage5);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a:stage", "b:stage5"}));
  recorder.calls.clear();
  // Keeps a from changing the list a second time. It stays registered but has nothing to call, and
  // b is gone, so only late answers.
  a->onStageChanged = nullptr;
  bus.dispatchOnStageChanged(stage5);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"late:stage5"}));
}

TEST_F(GameEventDispatcherTest, LiveDispatchToleratesRemovalsAndWaitsForAdditions) {
  auto* a = recorder.make(nullptr, "a");
  auto* b = recorder.make(nullptr, "b");
  engine::RefPtr<GameEventListener> late = recorder.make(nullptr, "late");
  bus.addListener(a);
  bus.addListener(b);
  // With the pool cleared, the bus alone holds a, so a is removed while its own callback is
  // running. The callback still uses its captures afterwards, so the listener must outlast the
  // call.
  a->onGameEnter = [&] {
    recorder.calls.push_back("a:enter");
    bus.removeListener(a);  // its own listener
    bus.removeListener(b);
    bus.addListener(late);
  };
  engine::AutoreleasePool::getInstance()->clear();
  bus.dispatchOnGameEnter();
  // Unlike in the snapshot case, b is skipped once removed, while late still waits for the next
  // event.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"a:enter"}));
  recorder.calls.clear();
  bus.dispatchOnGameEnter();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"late:enter"}));
  // The removed entries have really left the list, not just fallen silent.
  EXPECT_EQ(bus.getListeners().size(), 1u);
}

TEST_F(GameEventDispatcherTest, DestroyingTheBusReleasesItsListeners) {
  // Other objects may be alive already, so only the difference is checked.
  const long before = engine::Ref::liveCount();
  {
    GameEventDispatcher local;
    local.addListener(GameEventListener::create(nullptr));
    // Drops the pool's reference, leaving the bus as the only holder; the end of the scope must
    // then free the listener.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(engine::Ref::liveCount(), before + 1);
  }
  EXPECT_EQ(engine::Ref::liveCount(), before);
}
