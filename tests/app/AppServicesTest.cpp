#include <gtest/gtest.h>

#include <thread>

#include "app/AppActivity.h"
#include "app/services/AlertPresenter.h"
#include "app/services/AppAlerts.h"
#include "app/services/AppNotifier.h"
#include "app/services/MainThread.h"
#include "base/CKpString.h"
#include "base/IObservable.h"
#include "base/IObserver.h"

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

TEST(AppAlerts, StandardAlertsReachThePresenter) {
  CRecordingAlertPresenter& recorder = GetRecordingAlertPresenter();
  recorder.TakeRecords();
  EXPECT_EQ(ShowStopAlert(nullptr, MakeString(u"why")), kAlertItemOK);
  EXPECT_EQ(ShowNoteAlert(MakeString(u"note")), kAlertItemOK);
  const auto records = recorder.TakeRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].kind, kStopAlert);
  EXPECT_EQ(records[0].message.get(), GetEmptyString().get()) << "no message shows empty";
  EXPECT_EQ(records[0].explanation.get(), MakeString(u"why").get());
  EXPECT_EQ(records[1].kind, kNoteAlert);
  EXPECT_EQ(records[1].explanation, nullptr);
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

}  // namespace
