// The idle update: an edit's change flags become the document manager's notifications when the
// application turns idle, in a fixed order, and idle work never fails.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "base/IObserver.h"
#include "base/session/AppNotifier.h"
#include "document/services/CDocMgr.h"
#include "tests/document/database/DatabaseTestSupport.h"

namespace {

using namespace database_test;

// Every kind the idle update may raise.
constexpr uint32_t kIdleKinds[] = {
    kDocMgrLayerListChanged,       kDocMgrCurrentStateChanged,   kDocMgrCurrentLayerChanged,
    kDocMgrExportPreviewsUpdated,  kDocMgrExportSettingsReplaced, kDocMgrSelectionChanged,
    kDocMgrPixelSelectionChanged,  kDocMgrDrawingAttributesChanged, kDocMgrOnionSkinChanged};

// Records the kind of each notification, then runs its action.
class KindLog : public CObserver {
 public:
  void Notify(IObservable* source, CKpObject* message) override {
    kinds.push_back(static_cast<uint32_t>(source->GetKind()));
    messages.emplace_back(message);
    if (action) action(source);
  }
  std::vector<uint32_t> kinds;
  std::vector<P<CKpObject>> messages;
  std::function<void(IObservable*)> action;
};

class IdleTest : public ::testing::Test {
 protected:
  void SetUp() override { GetDocMgr()->Initialize(); }
  void TearDown() override {
    GetDocMgr()->Shutdown();
    ReleaseAppNotifier();
  }
  void ObserveAll(KindLog* log) {
    for (uint32_t kind : kIdleKinds) GetDocMgr()->GetObservable()->AddObserver(kind, log);
  }
};

TEST_F(IdleTest, AnEditsFlagsBecomeNotificationsInTheirFixedOrder) {
  Page page(3, {{}, {}});
  P<KindLog> log = MakeObject<KindLog>();
  ObserveAll(log.get());

  // The edit, in an order unlike the announcements'.
  page.database->SetOnionSkin(1, 1);
  page.database->SelectionChanged(3);
  page.database->MarkPixelsChanged();
  page.database->SetExportOptionsQuiet(&page.database->GetExportSettings());
  page.database->SetCurrentLayerIndex(0);  // a new page starts on its last layer
  page.database->SetCurrentState(2);
  page.database->RebuildLayerList();
  EXPECT_TRUE(log->kinds.empty()) << "nothing is announced during the edit";

  // The application notifier tells the active database that it is idle.
  page.database->SetActive(true);
  GetAppNotifier()->Broadcast(kAppNotifyPanelRefresh, nullptr);
  page.database->SetActive(false);

  EXPECT_EQ(log->kinds, (std::vector<uint32_t>{22, 41, 39, 42, 24, 12, 13, 31}));
  // The selection change carries the database and the reasons as decimal text.
  auto* change = dynamic_cast<CKpDict*>(log->messages[5].get());
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->GetValue(MakeString(u"db").get()).get(),
            static_cast<CKpObject*>(page.database.get()));
  EXPECT_TRUE(EqualStrings(change->GetString(MakeString(u"reason").get()).get(),
                           MakeString(u"3").get()));
  EXPECT_FALSE(page.database->HasChangeReasons());

  // Every flag was consumed: the next idle update announces nothing.
  log->kinds.clear();
  page.database->IdleUpdate();
  EXPECT_TRUE(log->kinds.empty());
}

TEST_F(IdleTest, APendingMarkWaitsForAnObserverThatComesLater) {
  Page page(3, {{}});
  // Nobody observes kind 31 yet when the onion skin changes.
  page.database->SetOnionSkin(2, 0);
  P<KindLog> log = MakeObject<KindLog>();
  GetDocMgr()->GetObservable()->AddObserver(kDocMgrOnionSkinChanged, log.get());
  page.database->IdleUpdate();
  EXPECT_EQ(log->kinds, (std::vector<uint32_t>{31}));
  // Delivered once; the same values again mark nothing.
  page.database->SetOnionSkin(2, 0);
  page.database->IdleUpdate();
  EXPECT_EQ(log->kinds.size(), 1u);
}

TEST_F(IdleTest, ObserversChangingTheListWhileToldNeitherSkipNorRepeatAnyone) {
  Page page(1, {{}});
  P<KindLog> first = MakeObject<KindLog>();
  P<KindLog> second = MakeObject<KindLog>();
  P<KindLog> late = MakeObject<KindLog>();
  P<IMultiObservable> observable = GetDocMgr()->GetObservable();
  for (KindLog* log : {first.get(), second.get()})
    observable->AddObserver(kDocMgrLayerListChanged, log);
  // The first observer leaves and brings another in while it is told.
  first->action = [&](IObservable* source) {
    source->RemoveObserver(first.get());
    source->AddObserverFirst(late.get());
  };

  page.database->RebuildLayerList();
  page.database->IdleUpdate();
  EXPECT_EQ(first->kinds.size(), 1u);
  EXPECT_EQ(second->kinds.size(), 1u);
  EXPECT_TRUE(late->kinds.empty()) << "an observer added while others are told waits";

  page.database->RebuildLayerList();
  page.database->IdleUpdate();
  EXPECT_EQ(first->kinds.size(), 1u);
  EXPECT_EQ(second->kinds.size(), 2u);
  EXPECT_EQ(late->kinds.size(), 1u);
}

TEST_F(IdleTest, AFailingObserverDoesNotStopTheLaterSteps) {
  Page page(2, {{}});
  P<KindLog> failing = MakeObject<KindLog>();
  failing->action = [](IObservable*) { throw EBadParam(); };
  P<KindLog> log = MakeObject<KindLog>();
  GetDocMgr()->GetObservable()->AddObserver(kDocMgrLayerListChanged, failing.get());
  GetDocMgr()->GetObservable()->AddObserver(kDocMgrPixelSelectionChanged, log.get());

  page.database->RebuildLayerList();
  page.database->MarkPixelsChanged();
  EXPECT_NO_THROW(page.database->IdleUpdate());
  EXPECT_EQ(log->kinds, (std::vector<uint32_t>{13}));
  EXPECT_FALSE(page.database->IsLayerListChanged());
}

TEST_F(IdleTest, ReasonSixStillAnnouncesTheSelectionChange) {
  Page page(1, {{}});
  P<KindLog> log = MakeObject<KindLog>();
  GetDocMgr()->GetObservable()->AddObserver(kDocMgrSelectionChanged, log.get());
  page.database->SelectionChanged(6);
  page.database->IdleUpdate();
  ASSERT_EQ(log->kinds.size(), 1u);
  auto* change = dynamic_cast<CKpDict*>(log->messages[0].get());
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(EqualStrings(change->GetString(MakeString(u"reason").get()).get(),
                           MakeString(u"6").get()));
}

}  // namespace
