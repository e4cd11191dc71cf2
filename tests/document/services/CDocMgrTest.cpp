// The document manager: its observable's lifetime and kinds, the order of the notifications and
// side effects of a switch of the current database, page switches, and the smaller services
// (loading database, open document files, preferences).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/services/IKpDoc.h"
#include "document/services/OpenDocuments.h"
#include "base/CKpDict.h"
#include "base/CKpFile.h"
#include "base/CKpGView.h"
#include "base/CKpString.h"
#include "base/IObservable.h"
#include "base/IObserver.h"
#include "base/IVector.h"
#include "document/database/CDbDatabase.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CDocMgr.h"
#include "document/services/CurrentDatabase.h"
#include "document/services/DocMgrServices.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/services/TestDocument.h"

namespace {

// Every delivery, of every kind, in one log as "kind" (and what it carried, where asked).
struct Log {
  std::vector<uint32_t> kinds;
  std::vector<CKpObject*> data;
};

class LoggingObserver : public CObserver {
 public:
  explicit LoggingObserver(Log& log, std::function<void()> onNotify = nullptr)
      : log(log), onNotify(std::move(onNotify)) {}
  void Notify(IObservable* source, CKpObject* message) override {
    log.kinds.push_back(static_cast<uint32_t>(source->GetKind()));
    log.data.push_back(message);
    if (onNotify) onNotify();
  }
  Log& log;
  std::function<void()> onNotify;
};

// The side effects that go to the owners above the document model, in order.
class RecordingServices : public IDocMgrServices {
 public:
  void ArmSaveOnCrash() override { calls.push_back("arm"); }
  void DisarmSaveOnCrash() override { calls.push_back("disarm"); }
  void StartAutoSave() override { calls.push_back("autosave"); }
  void DropPendingToolEdit() override { calls.push_back("drop-tool-edit"); }
  void CurrentDatabaseChanged(CDbDatabase*) override { calls.push_back("tools-and-urls"); }
  void SelectSelectionTool() override { calls.push_back("selection-tool"); }
  bool ActiveToolEditsPixels() override { return pixelTool; }
  void EnterBitmapEditOfSelection(CDbDatabase*) override { calls.push_back("enter-bitmap-edit"); }
  void ExitPaintModeIfActive(CDbDatabase*) override { calls.push_back("exit-bitmap-edit"); }
  void UpdateInspectorDocumentPanel(CDbDatabase*, CDbDatabase*) override {
    calls.push_back("inspector");
  }
  void EndTextEditingOutside(CKpGView*) override { calls.push_back("end-text-edit"); }

  std::vector<std::string> calls;
  bool pixelTool = false;
};

class TestSymbolDatabase : public CDbDatabase {
 public:
  bool IsSymbolDatabase() const override { return true; }
};

P<CDbDatabase> NewEmptyDatabase() { return NewDbDatabase(CDbRootElem::Create().get()); }

// Each test starts with an initialised manager that holds nothing, and leaves it shut down.
class DocMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDocMgrServices(&services);
    manager->Initialize();
    services.calls.clear();
  }
  void TearDown() override {
    manager->SetCurrentDatabaseQuietly(nullptr);
    manager->Shutdown();
    SetDocMgrServices(nullptr);
    given.reset();
  }

  P<LoggingObserver> Observe(std::initializer_list<uint32_t> kinds) {
    P<LoggingObserver> observer = MakeObject<LoggingObserver>(log);
    for (uint32_t kind : kinds) manager->GetObservable()->AddObserver(kind, observer.get());
    return observer;
  }

  CDocMgr* manager = GetDocMgr();
  RecordingServices services;
  Log log;
  std::optional<StDocumentPreferences> given;
};

TEST_F(DocMgrTest, TheObservableLivesFromInitializeToShutdownWithExactlyItsKinds) {
  P<CDocMgrMultiObservable> observable = manager->GetObservable();
  ASSERT_TRUE(observable);
  for (uint32_t kind : {8u, 9u, 10u, 11u, 12u, 13u, 14u, 15u, 22u, 23u, 24u, 28u, 31u, 34u, 35u,
                        36u, 39u, 41u, 42u, 46u, 47u, 49u, 53u, 54u, 55u, 56u, 57u, 58u, 59u, 60u,
                        62u})
    EXPECT_TRUE(observable->GetObservable(kind)) << kind;
  for (uint32_t kind : {2u, 6u, 32u, 33u, 61u})
    EXPECT_FALSE(observable->GetObservable(kind)) << kind;

  // A kind that was never registered takes no observer and delivers nothing.
  P<LoggingObserver> observer = MakeObject<LoggingObserver>(log);
  EXPECT_FALSE(observable->AddObserver(33, observer.get()));
  manager->Notify(33, nullptr);
  EXPECT_TRUE(log.kinds.empty());

  // Shutdown detaches every observer: one attached before it hears nothing afterwards, even
  // from the observable it still holds.
  observable->AddObserver(kDocMgrHistoryChanged, observer.get());
  manager->Shutdown();
  EXPECT_FALSE(manager->GetObservable());
  manager->Notify(kDocMgrHistoryChanged, nullptr);
  observable->Broadcast(kDocMgrHistoryChanged, nullptr);
  EXPECT_TRUE(log.kinds.empty());
  EXPECT_EQ(services.calls, std::vector<std::string>{"disarm"});
}

TEST_F(DocMgrTest, ASwitchNotifiesAndReachesTheOwnersInOrder) {
  Observe({kDocMgrCurrentDatabaseChanged, kDocMgrDocumentDeactivated, kDocMgrSymbolListsChanged,
           kDocMgrSymbolsChanged});
  P<CDbDatabase> first = NewEmptyDatabase();
  P<CDbDatabase> second = NewEmptyDatabase();

  manager->SetCurrentDatabase(first.get(), nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 10}));
  EXPECT_EQ(log.data, (std::vector<CKpObject*>{first.get(), first.get()}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"arm", "drop-tool-edit", "tools-and-urls",
                                                      "exit-bitmap-edit"}))
      << "no inspector update when no database was held before";
  EXPECT_TRUE(first->IsActive());

  log = {};
  services.calls.clear();
  services.pixelTool = true;
  manager->SetCurrentDatabase(second.get(), nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 10}));
  EXPECT_EQ(services.calls, (std::vector<std::string>{"arm", "drop-tool-edit", "tools-and-urls",
                                                      "enter-bitmap-edit", "inspector"}));
  EXPECT_FALSE(first->IsActive());
  EXPECT_TRUE(second->IsActive());
  EXPECT_EQ(manager->GetCurrentDatabase(), second);

  // The window of the current database goes inactive: 8 and 10 with none, then 9.
  log = {};
  services.calls.clear();
  manager->SetCurrentDatabase(nullptr, second.get());
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 10, 9}));
  EXPECT_EQ(log.data, (std::vector<CKpObject*>{nullptr, nullptr, second.get()}));
  EXPECT_FALSE(manager->GetCurrentDatabase());
  EXPECT_FALSE(second->IsActive());
}

TEST_F(DocMgrTest, TheDatabaseAlreadyHeldSkipsTheSwitchButStillRefreshesAndDeactivates) {
  Observe({kDocMgrCurrentDatabaseChanged, kDocMgrDocumentDeactivated, kDocMgrSymbolListsChanged});
  P<CDbDatabase> database = NewEmptyDatabase();
  P<CDbDatabase> other = NewEmptyDatabase();
  manager->SetCurrentDatabase(database.get(), nullptr);
  log = {};
  services.calls.clear();
  manager->SetCurrentDatabase(database.get(), other.get());
  EXPECT_EQ(log.kinds, std::vector<uint32_t>{9});
  EXPECT_EQ(services.calls, (std::vector<std::string>{"arm", "inspector"}));
}

TEST_F(DocMgrTest, SymbolEditingDatabases) {
  Observe({kDocMgrCurrentDatabaseChanged, kDocMgrSymbolListsChanged, kDocMgrSymbolsChanged});
  P<CDbDatabase> document = NewEmptyDatabase();
  P<CDbDatabase> symbol = MakeObject<TestSymbolDatabase>();
  manager->SetCurrentDatabase(document.get(), nullptr);
  log = {};
  services.calls.clear();

  manager->SetCurrentDatabase(symbol.get(), nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 10}));
  EXPECT_EQ(services.calls,
            (std::vector<std::string>{"arm", "drop-tool-edit", "tools-and-urls", "selection-tool",
                                      "exit-bitmap-edit", "inspector"}));
  EXPECT_EQ(manager->GetCurrentDatabase(), symbol) << "a symbol database is its own page";

  // Leaving a symbol-editing database announces the symbol change first.
  log = {};
  manager->SetCurrentDatabase(document.get(), nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{28, 8, 10}));
}

TEST_F(DocMgrTest, ObserversAddedAndRemovedOnTheWay) {
  // The first observer of kind 8 removes the second and adds a third; the second is not told in
  // this delivery, the third is told from the next one on.
  Log third;
  P<LoggingObserver> second = MakeObject<LoggingObserver>(log);
  P<LoggingObserver> added = MakeObject<LoggingObserver>(third);
  P<LoggingObserver> first = MakeObject<LoggingObserver>(log, [&] {
    manager->GetObservable()->RemoveObserver(kDocMgrCurrentDatabaseChanged, second.get());
    manager->GetObservable()->AddObserver(kDocMgrCurrentDatabaseChanged, added.get());
  });
  P<CDocMgrMultiObservable> observable = manager->GetObservable();
  observable->AddObserver(kDocMgrCurrentDatabaseChanged, first.get());
  observable->AddObserver(kDocMgrCurrentDatabaseChanged, second.get());

  P<CDbDatabase> a = NewEmptyDatabase();
  P<CDbDatabase> b = NewEmptyDatabase();
  manager->SetCurrentDatabase(a.get(), nullptr);
  EXPECT_EQ(log.kinds, std::vector<uint32_t>{8});
  EXPECT_TRUE(third.kinds.empty());
  manager->SetCurrentDatabase(b.get(), nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 8}));
  EXPECT_EQ(third.kinds, std::vector<uint32_t>{8});

  // An observer put first is told before those added earlier.
  Log order;
  P<LoggingObserver> front = MakeObject<LoggingObserver>(order);
  P<LoggingObserver> back = MakeObject<LoggingObserver>(order);
  observable->AddObserver(kDocMgrZoomChanged, back.get());
  observable->AddObserverFirst(kDocMgrZoomChanged, front.get());
  front->onNotify = [&] { order.kinds.push_back(0); };  // marks the front observer's turn
  manager->Notify(kDocMgrZoomChanged, nullptr);
  EXPECT_EQ(order.kinds, (std::vector<uint32_t>{53, 0, 53}));
}

TEST_F(DocMgrTest, PendingKindsCoalesceAndNeedAnObserverWhenMarked) {
  P<CDocMgrMultiObservable> observable = manager->GetObservable();
  // Marked while nobody listens: not remembered.
  observable->SetChanged(kDocMgrSymbolsChanged);
  Observe({kDocMgrSymbolsChanged});
  observable->BroadcastIfChanged(kDocMgrSymbolsChanged, nullptr);
  EXPECT_TRUE(log.kinds.empty());
  // Several marks between two flushes: one delivery.
  observable->SetChanged(kDocMgrSymbolsChanged);
  observable->SetChanged(kDocMgrSymbolsChanged);
  observable->BroadcastIfChanged(kDocMgrSymbolsChanged, nullptr);
  observable->BroadcastIfChanged(kDocMgrSymbolsChanged, nullptr);
  EXPECT_EQ(log.kinds, std::vector<uint32_t>{28});
}

TEST_F(DocMgrTest, TheCurrentDatabaseFollowsTheDocumentsCurrentPage) {
  P<CDbDatabase> document = NewEmptyDatabase();
  P<CDbDatabase> page1 = NewEmptyDatabase();
  P<CDbDatabase> page2 = NewEmptyDatabase();
  document->AppendPage(page1.get());
  document->AppendPage(page2.get());
  document->SetCurrentPage(0);
  manager->SetCurrentDatabase(page1.get(), nullptr);
  EXPECT_EQ(manager->GetCurrentDatabase(), page1);
  EXPECT_EQ(GetCurrentDocumentDatabase(), page1) << "the drawing code's query is installed";

  // A page switch not yet applied: the held page is no longer current, the new one is answered.
  document->SetCurrentPage(1);
  EXPECT_EQ(manager->GetCurrentDatabase(), page2);

  // Applying it makes the page current through the manager, then announces 59 and 8.
  Observe({kDocMgrCurrentDatabaseChanged, kDocMgrCurrentPageChanged});
  page1->ApplyPendingPageSwitch();
  EXPECT_FALSE(document->IsPageSwitchPending());
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{8, 59, 8}));
  EXPECT_EQ(log.data, (std::vector<CKpObject*>{page2.get(), page2.get(), page2.get()}));
  EXPECT_TRUE(page2->IsActive());

  // With another document in front, a recorded switch is only forgotten.
  P<CDbDatabase> other = NewEmptyDatabase();
  manager->SetCurrentDatabase(other.get(), nullptr);
  log = {};
  document->SetCurrentPage(-1);  // the last page
  EXPECT_EQ(document->GetCurrentPageIndex(), 1);
  document->ApplyPendingPageSwitch();
  EXPECT_FALSE(document->IsPageSwitchPending());
  EXPECT_TRUE(log.kinds.empty());
  EXPECT_EQ(manager->GetCurrentDatabase(), other);
}

TEST_F(DocMgrTest, ViewsAndLoadingDatabases) {
  Observe({kDocMgrCurrentViewChanged});
  P<CKpGView> view = CKpGView::CreateForOwner(nullptr);
  manager->SetCurrentView(view.get());
  manager->SetCurrentView(nullptr);
  EXPECT_EQ(log.kinds, (std::vector<uint32_t>{14, 14}));
  EXPECT_EQ(log.data, (std::vector<CKpObject*>{view.get(), nullptr}));
  EXPECT_EQ(services.calls, std::vector<std::string>{"end-text-edit"})
      << "only a view that becomes current can end a text edit elsewhere";

  P<CDbDatabase> reading = NewEmptyDatabase();
  P<CDbDatabase> nested = NewEmptyDatabase();
  manager->SetLoadingDatabase(reading.get());
  EXPECT_EQ(manager->ExchangeLoadingDatabase(nested.get()), reading);
  EXPECT_EQ(manager->ExchangeLoadingDatabase(reading.get()), nested);
  EXPECT_EQ(manager->GetLoadingDatabase(), reading);
  manager->Shutdown();
  EXPECT_EQ(manager->GetLoadingDatabase(), reading) << "shutdown keeps the loading database";
  EXPECT_FALSE(manager->GetCurrentView());
  manager->Initialize();
  EXPECT_FALSE(manager->GetLoadingDatabase());
}

using app_test::TestDoc;

TEST_F(DocMgrTest, OpenDocumentFilesSkipUntitledDocuments) {
  P<TestDoc> untitled = MakeObject<TestDoc>();
  AddOpenDoc(untitled.get());
  EXPECT_EQ(manager->GetOpenDocumentFiles()->Count(), 0);

  P<CKpFile> file = CKpFile::FromPath(MakeStringFromUtf8("/tmp/a.png").get(), false);
  P<TestDoc> opened = MakeObject<TestDoc>(nullptr, file.get());
  AddOpenDoc(opened.get());
  P<IVector> files = manager->GetOpenDocumentFiles();
  ASSERT_EQ(files->Count(), 1);
  EXPECT_EQ(files->At(0), file);
  RemoveOpenDoc(untitled.get());
  RemoveOpenDoc(opened.get());
  EXPECT_EQ(CountOpenDocs(), 0);
}

TEST_F(DocMgrTest, PreferencesReadAtStartAndWrittenOnTheWay) {
  P<CKpDict> preferences = NewDict();
  P<CKpDict> runtime = NewDict();
  preferences->SetBool(u"SingleLayerEditing", true);
  preferences->SetBool(u"TurnOnAutoSave", true);
  runtime->SetLong(u"NewObjectOpacity", 40);
  given.emplace(preferences.get(), runtime.get());
  services.calls.clear();
  manager->Initialize();
  EXPECT_TRUE(manager->GetSingleLayerEditing());
  EXPECT_TRUE(CDocMgr::IsInteractiveOpen());
  EXPECT_EQ(services.calls, std::vector<std::string>{"autosave"});

  manager->SetSingleLayerEditing(false);
  EXPECT_FALSE(preferences->GetBool(u"SingleLayerEditing"));

  // A switch of the document resets what new objects look like.
  runtime->SetLong(u"NewObjectBlendMode", 7);
  P<CDbDatabase> database = NewEmptyDatabase();
  manager->SetCurrentDatabase(database.get(), nullptr);
  EXPECT_EQ(runtime->GetLong(u"NewObjectOpacity"), 100);
  EXPECT_EQ(runtime->GetLong(u"NewObjectBlendMode"), 0);
}

// An open document that writes down what the manager told it, under its name.
class ToldDoc final : public app_test::TestDoc {
 public:
  ToldDoc(std::vector<std::string>& told, std::string name) : told(told), name(std::move(name)) {}
  void TexturesReloaded() override { told.push_back(name + ":textures"); }
  void PatternsReloaded() override { told.push_back(name + ":patterns"); }
  void FileMoved(CKpFile* from, CKpFile* to) override {
    told.push_back(name + ":moved");
    moves.emplace_back(from, to);
  }
  std::vector<std::string>& told;
  std::vector<std::pair<CKpFile*, CKpFile*>> moves;
  std::string name;
};

TEST_F(DocMgrTest, ReloadsAndFileMovesReachEveryOpenDocumentOnceInOrder) {
  std::vector<std::string> told;
  app_test::OpenDocs docs;
  std::vector<ToldDoc*> each;
  for (const char* name : {"a", "b", "c"})
    each.push_back(static_cast<ToldDoc*>(docs.Add(MakeObject<ToldDoc>(told, name))));
  manager->NotifyTexturesReloaded();
  manager->NotifyPatternsReloaded();
  EXPECT_EQ(told, (std::vector<std::string>{"a:textures", "b:textures", "c:textures", "a:patterns",
                                            "b:patterns", "c:patterns"}));

  told.clear();
  P<CKpFile> from = CKpFile::FromPath(MakeStringFromUtf8("/tmp/one.png").get(), false);
  P<CKpFile> to = CKpFile::FromPath(MakeStringFromUtf8("/tmp/two.png").get(), false);
  manager->NotifyFileMoved(from.get(), nullptr);
  manager->NotifyFileMoved(nullptr, to.get());
  EXPECT_TRUE(told.empty());
  manager->NotifyFileMoved(from.get(), to.get());
  EXPECT_EQ(told, (std::vector<std::string>{"a:moved", "b:moved", "c:moved"}));
  for (ToldDoc* doc : each)
    EXPECT_EQ(doc->moves, (std::vector<std::pair<CKpFile*, CKpFile*>>{{from.get(), to.get()}}));
}

}  // namespace
