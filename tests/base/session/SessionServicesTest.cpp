// The session state the floors read: the main thread, the idle notifier and the event manager.

#include <gtest/gtest.h>

#include <thread>

#include "base/session/AppActivity.h"
#include "base/session/AppNotifier.h"
#include "base/session/CEventMgr.h"
#include "base/threads/MainThread.h"
#include "base/CKpString.h"
#include "base/IObservable.h"
#include "base/IObserver.h"
#include "platform/AppTick.h"
#include "platform/TimeManager.h"

namespace {

TEST(MainThread, OnlyTheRecordedThreadUnlessSavingAfterACrash) {
  bool before = false;
  std::thread([&] { before = IsOnMainThread(); }).join();
  EXPECT_TRUE(before) << "before a main thread is recorded every thread counts as main";

  RecordMainThread();
  EXPECT_TRUE(IsOnMainThread());
  bool other = true;
  std::thread([&] { other = IsOnMainThread(); }).join();
  EXPECT_FALSE(other);

  StAppRunMode crashSave(CEventMgr::kSavingAfterCrash);
  std::thread([&] { other = IsOnMainThread(); }).join();
  EXPECT_TRUE(other);
}

// Counts the notifications of one aspect.
class Counter : public CObserver {
 public:
  void Notify(IObservable* source, CKpObject* message) override {
    kinds.push_back(source->GetKind());
    EXPECT_EQ(message, nullptr);
  }
  std::vector<int32_t> kinds;
};

TEST(AppNotifier, IdlePassBroadcastsItsAspectsInOrder) {
  P<CVantrelObservableThing> notifier = GetAppNotifier();
  EXPECT_EQ(notifier.get(), GetAppNotifier().get());
  P<Counter> counter = MakeObject<Counter>();
  for (uint32_t aspect : {3u, 2u, 50u, 4u}) ASSERT_TRUE(notifier->AddObserver(aspect, counter));

  BroadcastIdleNotifications(true);
  EXPECT_EQ(counter->kinds, (std::vector<int32_t>{4, 50, 2, 3}));
  counter->kinds.clear();
  BroadcastIdleNotifications(false);
  EXPECT_EQ(counter->kinds, (std::vector<int32_t>{4, 2, 3}));

  for (uint32_t aspect : {3u, 2u, 50u, 4u}) notifier->RemoveObserver(aspect, counter);
}

TEST(AppNotifier, ReleaseDetachesEveryObserverAndTheNextRequestMakesANewNotifier) {
  P<CVantrelObservableThing> first = GetAppNotifier();
  P<Counter> counter = MakeObject<Counter>();
  for (uint32_t aspect : {4u, 50u, 2u, 3u}) first->AddObserver(aspect, counter);
  ReleaseAppNotifier();
  EXPECT_EQ(nullptr, FindAppNotifier());
  for (uint32_t aspect : {4u, 50u, 2u, 3u})
    EXPECT_EQ(0, first->GetObservable(aspect)->ObserverCount()) << aspect;
  ReleaseAppNotifier();  // none exists: nothing happens

  P<CVantrelObservableThing> second = GetAppNotifier();
  EXPECT_NE(first, second);
  EXPECT_EQ(second, FindAppNotifier());
  BroadcastIdleNotifications(true);
  EXPECT_TRUE(counter->kinds.empty()) << "the released notifier's observers hear nothing more";
}

TEST(EventMgr, ObservableHasItsFourAspectsAndTheTickComesAtMostEvery100Ms) {
  CEventMgr& session = GetAppSession();
  EXPECT_EQ(&session, &GetAppSession());
  P<CEventMgrMultiObservable> observable = session.GetObservable();
  EXPECT_EQ(observable, session.GetObservable());
  for (uint32_t aspect : {29u, 30u, 20u, 25u}) EXPECT_TRUE(observable->GetObservable(aspect));
  EXPECT_FALSE(observable->GetObservable(4));

  P<Counter> counter = MakeObject<Counter>();
  observable->AddObserver(kEventMgrTick, counter);
  HoldMillisecondClock(true);
  const AppServiceRecord record{};
  ASSERT_EQ(noErr, StartServices(&record));
  AdvanceMillisecondClock(150);
  session.BroadcastTickIfDue();  // whatever the previous tick, now it is due
  counter->kinds.clear();
  AdvanceMillisecondClock(99);
  EXPECT_FALSE(session.BroadcastTickIfDue()) << "within 100 ms of the last tick";
  AdvanceMillisecondClock(1);
  EXPECT_TRUE(session.BroadcastTickIfDue());
  EXPECT_EQ(counter->kinds, (std::vector<int32_t>{20}));

  AdvanceMillisecondClock(150);
  session.SetRequestMode(true);
  EXPECT_FALSE(session.BroadcastTickIfDue()) << "no ticks in request mode";
  session.SetRequestMode(false);
  EXPECT_TRUE(session.BroadcastTickIfDue());
  EXPECT_EQ(counter->kinds.size(), 2u);
  HoldMillisecondClock(false);

  session.SetNoModifierFlag(true);
  EXPECT_TRUE(session.GetNoModifierFlag());
  session.SetNoModifierFlag(false);

  session.ReleaseObservable();
  EXPECT_EQ(0, observable->GetObservable(kEventMgrTick)->ObserverCount());
  EXPECT_NE(observable, session.GetObservable());
}

}  // namespace
