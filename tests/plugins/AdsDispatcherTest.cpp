// The ads event dispatcher: delivery on the next frame over a retained snapshot, and its removal rules.

#include "ShellFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "plugins/AdsEventDispatcher.h"

using quelmar::AdListener;
using quelmar::AdType;
using quelmar::RewardedVideoAdListener;
using shell_test::ShellTest;

namespace {

// Registers listeners with the ads dispatcher, sends it events, runs a frame and compares what was
// called and who is still registered. Dispatching only queues an event, so each test has to run a
// frame before it looks at the results. The callbacks write into one log shared by all listeners
// of the test, so its order is the order of the calls. Listeners are reference counted, and a test
// that looks at one after its removal holds a reference of its own.
class AdsDispatcherTest : public ShellTest {
protected:
  // A listener that records its calls into `log` as "<name>:<event>".
  AdListener* listener(AdType type, const std::string& name, bool withCallbacks = true) {
    AdListener* l = AdListener::create(type);
    // Left without callbacks, the listener still has a type and can be registered, which the
    // removal tests need.
    if (withCallbacks) attach(l, name);
    return l;
  }
  // Has the common callbacks and also logs the reward's type and amount.
  RewardedVideoAdListener* rewarded(const std::string& name) {
    auto* l = RewardedVideoAdListener::create();
    attach(l, name);
    l->onRewarded = [this, name](const std::string& type, int amount) {
      log.push_back(name + ":rewarded " + type + " " + std::to_string(amount));
    };
    return l;
  }
  // Each callback keeps its own copy of the name but writes to the fixture's log, so it must not
  // be called after the fixture is gone.
  void attach(AdListener* l, const std::string& name) {
    l->onAdLoaded = [this, name] { log.push_back(name + ":loaded"); };
    l->onAdFailedToLoad = [this, name](int code) { log.push_back(name + ":failed " + std::to_string(code)); };
    l->onAdOpened = [this, name] { log.push_back(name + ":opened"); };
    l->onAdClosed = [this, name] { log.push_back(name + ":closed"); };
  }

  quelmar::AdsEventDispatcher dispatcher;
  std::vector<std::string> log;
};

TEST_F(AdsDispatcherTest, DeliveryWaitsForTheNextFrameAndKeepsOrder) {
  dispatcher.addListener(listener(AdType::REWARDED_VIDEO, "r"));
  dispatcher.dispatchLoadedEvent(AdType::REWARDED_VIDEO);
  dispatcher.dispatchOpenedEvent(AdType::REWARDED_VIDEO);
  // This listener is a plain one, so the reward adds no entry between opened and closed.
  dispatcher.dispatchRewardedEvent("coin", 5);
  dispatcher.dispatchClosedEvent(AdType::REWARDED_VIDEO);
  EXPECT_TRUE(log.empty());
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"r:loaded", "r:opened", "r:closed"}));
}

TEST_F(AdsDispatcherTest, OneShotRemovalByEvent) {
  struct Case {
    const char* what;
    std::function<void(quelmar::AdsEventDispatcher&)> dispatch;
    // Whether the listeners not marked forever, with or without callbacks, are still registered
    // after the frame.
    bool oneShotKept;
  };
  const Case cases[] = {
      {"loaded", [](auto& d) { d.dispatchLoadedEvent(AdType::INTERSTITIAL); }, true},
      {"opened", [](auto& d) { d.dispatchOpenedEvent(AdType::INTERSTITIAL); }, true},
      {"failed", [](auto& d) { d.dispatchFailedToLoadEvent(AdType::INTERSTITIAL, 3); }, false},
      {"closed", [](auto& d) { d.dispatchClosedEvent(AdType::INTERSTITIAL); }, false},
      {"closed of another type", [](auto& d) { d.dispatchClosedEvent(AdType::BANNER); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new dispatcher for each case, so listeners kept by one case do not receive the events of
    // the next.
    quelmar::AdsEventDispatcher d;
    // The test holds its own reference, so the pointer stays valid for contains() after the
    // dispatcher has let go.
    engine::RefPtr<AdListener> oneShot = listener(AdType::INTERSTITIAL, "one");
    engine::RefPtr<AdListener> forever = listener(AdType::INTERSTITIAL, "forever");
    forever->setForever(true);
    // No callbacks at all: still removed by a closed or failed event of its type.
    engine::RefPtr<AdListener> bare = listener(AdType::INTERSTITIAL, "bare", false);
    d.addListener(oneShot.get());
    d.addListener(forever.get());
    d.addListener(bare.get());
    c.dispatch(d);
    frame();
    EXPECT_EQ(d.contains(oneShot.get()), c.oneShotKept);
    EXPECT_EQ(d.contains(bare.get()), c.oneShotKept);
    EXPECT_TRUE(d.contains(forever.get()));
  }
}

TEST_F(AdsDispatcherTest, ForeverListenerSurvivesRepeatedEvents) {
  auto* l = listener(AdType::REWARDED_VIDEO, "f");
  l->setForever(true);
  dispatcher.addListener(l);
  // All six events are queued before a single frame. The first failed event would remove an
  // ordinary listener, while this one receives all 3 * 2 = 6.
  for (int i = 0; i < 3; ++i) {
    dispatcher.dispatchFailedToLoadEvent(AdType::REWARDED_VIDEO, i);
    dispatcher.dispatchClosedEvent(AdType::REWARDED_VIDEO);
  }
  frame();
  EXPECT_TRUE(dispatcher.contains(l));
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(AdsDispatcherTest, LoadedAndOpenedSkipListenersWithoutTheCallback) {
  auto* partial = AdListener::create(AdType::BANNER);
  int closed = 0;
  // Only the closed callback is set, so loaded and opened have nothing to call. They skip the
  // listener and do not remove it.
  partial->onAdClosed = [&] { ++closed; };
  dispatcher.addListener(partial);
  dispatcher.dispatchLoadedEvent(AdType::BANNER);
  dispatcher.dispatchOpenedEvent(AdType::BANNER);
  frame();
  EXPECT_TRUE(dispatcher.contains(partial));
  EXPECT_EQ(closed, 0);
}

TEST_F(AdsDispatcherTest, RewardMarksEveryRewardedListenerOfAnyTypeAndOwner) {
  engine::RefPtr<RewardedVideoAdListener> a = rewarded("a");
  engine::RefPtr<RewardedVideoAdListener> b = rewarded("b");
  b->setForever(true);
  b->setType(AdType::BANNER);  // its type does not matter for rewards
  dispatcher.addListener(a.get());
  dispatcher.addListener(b.get());
  // Has the rewarded video type but is not a rewarded listener, so the reward passes it by and the
  // log below has two entries, not three.
  dispatcher.addListener(listener(AdType::REWARDED_VIDEO, "plain"));
  dispatcher.dispatchRewardedEvent("gold", 200);
  frame();
  EXPECT_TRUE(a->isRewarded());
  EXPECT_TRUE(b->isRewarded());
  EXPECT_EQ(log, (std::vector<std::string>{"a:rewarded gold 200", "b:rewarded gold 200"}));
  dispatcher.dispatchClosedEvent(AdType::REWARDED_VIDEO);
  frame();
  EXPECT_TRUE(b->isRewarded());  // never cleared by the dispatcher
  // The closed event removes this one-shot listener, although the reward before it did not.
  EXPECT_FALSE(dispatcher.contains(a.get()));
}

TEST_F(AdsDispatcherTest, CallbacksMayChangeTheListDuringDelivery) {
  engine::RefPtr<AdListener> second = listener(AdType::INTERSTITIAL, "second");
  engine::RefPtr<AdListener> added = listener(AdType::INTERSTITIAL, "added");
  // Not held by the test, so the removal inside the callback can release the last reference
  // outside the delivery. The retained snapshot keeps the listener alive until its callback has
  // returned.
  auto* first = AdListener::create(AdType::INTERSTITIAL);
  first->setForever(true);
  // The pointer is captured by value because the callback uses it to remove its own listener.
  first->onAdOpened = [&, first] {
    log.push_back("first:opened");
    dispatcher.removeListener(first);         // itself, possibly its last reference
    dispatcher.removeListener(second.get());  // one not yet called: still called from the snapshot
    dispatcher.addListener(added.get());      // not called by this delivery
  };
  dispatcher.addListener(first);
  dispatcher.addListener(second.get());
  dispatcher.dispatchOpenedEvent(AdType::INTERSTITIAL);
  frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first:opened", "second:opened"}));
  // Both removals and the addition took effect on the list itself, although the running delivery
  // did not follow them.
  EXPECT_EQ(dispatcher.getListeners().size(), 1u);
  EXPECT_TRUE(dispatcher.contains(added.get()));
}

TEST_F(AdsDispatcherTest, RegistrationRules) {
  engine::RefPtr<AdListener> l = listener(AdType::INTERSTITIAL, "l");
  dispatcher.addListener(l.get());
  // Adding the same listener again keeps a single entry, and null listeners are ignored in both
  // forms.
  dispatcher.addListener(l.get());
  dispatcher.addListener(nullptr);
  dispatcher.addListener(AdType::BANNER, nullptr);
  EXPECT_EQ(dispatcher.getListeners().size(), 1u);
  dispatcher.addListener(AdType::BANNER, l.get());  // only the type changes
  EXPECT_EQ(dispatcher.getListeners().size(), 1u);
  EXPECT_EQ(l->getType(), AdType::BANNER);
  // The casts pick the overload, one by listener and one by owner. The registered listener was
  // given no owner, and a null owner must not match it.
  dispatcher.removeListener(static_cast<AdListener*>(nullptr));
  dispatcher.removeListener(static_cast<engine::Ref*>(nullptr));
  EXPECT_EQ(dispatcher.getListeners().size(), 1u);
}

TEST_F(AdsDispatcherTest, RemovalByOwner) {
  engine::RefPtr<engine::Node> owner = engine::Node::create();
  engine::RefPtr<engine::Node> other = engine::Node::create();
  engine::RefPtr<AdListener> a = listener(AdType::BANNER, "a");
  engine::RefPtr<AdListener> b = listener(AdType::REWARDED_VIDEO, "b");
  engine::RefPtr<AdListener> c = listener(AdType::BANNER, "c");
  a->setTarget(owner.get());
  b->setTarget(owner.get());
  b->setForever(true);  // removal by owner ignores `forever`
  c->setTarget(other.get());
  // Taken before registration, so an equal count at the end means the dispatcher holds no
  // reference any more.
  const unsigned before = a->getReferenceCount();
  for (auto* l : {a.get(), b.get(), c.get()}) dispatcher.addListener(l);
  engine::RefPtr<engine::Node> stranger = engine::Node::create();
  // An owner without listeners removes nothing.
  dispatcher.removeListener(stranger.get());
  EXPECT_EQ(dispatcher.getListeners().size(), 3u);
  // Two of the three listeners belong to this owner, with different types, and both go in one
  // call. The third stays.
  dispatcher.removeListener(owner.get());
  EXPECT_EQ(dispatcher.getListeners().size(), 1u);
  EXPECT_TRUE(dispatcher.contains(c.get()));
  EXPECT_EQ(a->getReferenceCount(), before);  // the dispatcher released its reference
}

TEST_F(AdsDispatcherTest, EventsQueuedBeforeTheDispatcherIsDeletedDoNothing) {
  int calls = 0;
  {
    // The inner scope destroys the dispatcher while its loaded event is still waiting for a frame.
    quelmar::AdsEventDispatcher shortLived;
    auto* l = AdListener::create(AdType::BANNER);
    l->onAdLoaded = [&] { ++calls; };
    shortLived.addListener(l);
    shortLived.dispatchLoadedEvent(AdType::BANNER);
  }
  // The queued event comes due now and must notice that its dispatcher is gone before it touches
  // it or its listeners.
  frame();
  EXPECT_EQ(calls, 0);
}

}  // namespace
