// The database of a page: the values of its record when it is made and what it undoes when it
// goes, its listeners while it is active, the links of pages to their main database, and the
// cycle with its elements that closing breaks.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "base/session/AppNotifier.h"
#include "base/CKpDict.h"
#include "base/CKpString.h"
#include "base/CObservableThing.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/IObservable.h"
#include "document/database/CDbDatabase.h"
#include "document/database/DatabaseServices.h"
#include "document/root/CDbRootElem.h"
#include "document/services/CFeedbackRegistry.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/elements/ElementTestSupport.h"

namespace {

using namespace element_test;

struct Document {
  Document() {
    root = CDbRootElem::Create();
    layer = TestGroup::Make(false);
    child = TestLeaf::Make({0, 0, 2, 2});
    mask = TestLeaf::Make({0, 0, 1, 1});
    child->SetMask(mask.get(), kMaskEnabled, false);
    layer->Add(child.get());
    root->InsertLayer(layer.get(), 0);
    database = NewDbDatabase(root.get());
  }

  P<CDbRootElem> root;
  P<TestGroup> layer;
  P<TestLeaf> child;
  P<TestLeaf> mask;
  P<CDbDatabase> database;
};

TEST(DatabaseLifetime, AnOpenDatabaseIsEveryElementsDatabase) {
  Document doc;
  EXPECT_EQ(doc.root->GetDatabase(), doc.database.get());
  EXPECT_EQ(doc.database->GetRootElem(), doc.root);
  for (CDbElement* e : {static_cast<CDbElement*>(doc.layer.get()),
                        static_cast<CDbElement*>(doc.child.get()),
                        static_cast<CDbElement*>(doc.mask.get())})
    EXPECT_EQ(e->GetDatabase(), doc.database);

  // Elements added later are adopted by the code that inserts them.
  P<TestLeaf> late = TestLeaf::Make({0, 0, 1, 1});
  doc.layer->Add(late.get());
  doc.database->AdoptTree(late.get());
  EXPECT_EQ(late->GetDatabase(), doc.database);
  EXPECT_FALSE(doc.database->IsClosed());
  doc.database->Close();
}

TEST(DatabaseLifetime, ClosingBreaksTheCycleAndFreesTheDocument) {
  RecordingThumbnails thumbnails;
  Document doc;
  const CDbDatabase* address = doc.database.get();
  // The tree's references keep the database alive: that is the cycle.
  EXPECT_EQ(CKpObject::CountOf(doc.database.get()), 4);

  doc.database->Close();
  EXPECT_TRUE(doc.database->IsClosed());
  EXPECT_EQ(CKpObject::CountOf(doc.database.get()), 1);
  EXPECT_EQ(doc.layer->GetDatabase(), nullptr);
  EXPECT_EQ(doc.child->GetDatabase(), nullptr);
  EXPECT_EQ(doc.mask->GetDatabase(), nullptr);
  EXPECT_EQ(doc.root->GetDatabase(), nullptr);
  EXPECT_EQ(doc.database->GetRootElem(), nullptr);
  doc.database->Close();  // a second close changes nothing

  doc.database = nullptr;
  ASSERT_EQ(thumbnails.goneDatabases.size(), 1u);
  EXPECT_EQ(thumbnails.goneDatabases[0], address);
}

TEST(DatabaseLifetime, ClosingLeavesElementsOfOtherDatabasesAlone) {
  Document doc;
  Document other;
  // An element of the other document placed in this tree keeps its own database.
  P<TestLeaf> foreign = TestLeaf::Make({0, 0, 1, 1});
  foreign->SetDatabase(other.database.get());
  doc.layer->Add(foreign.get());
  doc.database->Close();
  EXPECT_EQ(foreign->GetDatabase(), other.database);
  other.database->Close();
}

P<CDbDatabase> NewEmptyDatabase() { return NewDbDatabase(CDbRootElem::Create().get()); }

bool IsLowerCaseUuid(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (hyphen ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

TEST(DatabaseRecord, ANewDatabaseHoldsTheValuesOfItsRecord) {
  P<CKpDict> preferences = NewDict();
  preferences->SetLong(u"HTMLSliceNamingPart1", 6);
  preferences->SetLong(u"HTMLFrameNamingPart2", 1);
  P<CDbDatabase> database;
  P<CDbDatabase> other;
  {
    StDocumentPreferences given(preferences.get(), nullptr);
    database = NewEmptyDatabase();
    other = NewEmptyDatabase();
  }

  EXPECT_TRUE(IsLowerCaseUuid(database->GetUniqueId())) << database->GetUniqueId();
  EXPECT_NE(database->GetUniqueId(), other->GetUniqueId());
  // No pages: the page queries answer with the database itself.
  EXPECT_EQ(database->GetPageCount(), 0);
  EXPECT_EQ(database->GetCurrentPageIndex(), 0);
  EXPECT_EQ(database->GetCurrentPage(), database);
  EXPECT_EQ(database->GetMainDatabase(), database);
  EXPECT_EQ(database->GetFileVersion(), kCurrentFileVersion);
  EXPECT_EQ(database->GetFileName(), nullptr);
  EXPECT_EQ(database->GetXmpMetadata(), nullptr);
  EXPECT_FALSE(database->IsModified());
  EXPECT_TRUE(database->GetSelectionHistory()->IsEmpty());
  // Export: one set in use, the first current, the page's settings from the preferences.
  EXPECT_EQ(database->GetExportSetsInUse(), 1);
  EXPECT_EQ(database->GetCurrentExportSet(), 0);
  EXPECT_EQ(database->GetExportSettings().sliceAutoNaming[0], 6);
  EXPECT_EQ(database->GetExportSettings().sliceFrameNaming[1], 1);
  EXPECT_EQ(database->GetExportSettings().shimGeneration, 3);
  EXPECT_TRUE(database->GetExportSettings().backgroundURL->Equals(u""));
  EXPECT_EQ(database->GetDefaultFrame().delay, 7);
  EXPECT_EQ(database->GetDefaultFrame().shown, 1);
  for (int32_t set = 0; set < kExportSetCount; ++set)
    EXPECT_FALSE(database->GetExportSet(set).options);
  EXPECT_THROW(database->GetExportSet(kExportSetCount), EBadParam);
  // The stored colour words are a marker: the current colours live in the preferences.
  EXPECT_EQ(database->GetPathAttrs(1).brushColor, 0xBEADDEEFu);

  // Known to the overlays of its views from birth to death.
  const CDbDatabase* address = database.get();
  EXPECT_TRUE(GetFeedbackRegistry().IsRegistered(address));
  database->Close();
  database = nullptr;
  EXPECT_FALSE(GetFeedbackRegistry().IsRegistered(address));
  other->Close();
}

TEST(DatabaseRecord, TheSelectionHistoryHasRoomForTheUndoLimitAndAtLeastTwenty) {
  const struct {
    int32_t maxUndos;  // 0: not set
    int32_t room;
  } cases[] = {{0, 20}, {5, 20}, {-3, 20}, {20, 20}, {50, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxUndos);
    P<CKpDict> preferences = NewDict();
    if (c.maxUndos != 0) preferences->SetLong(u"MaxUndos", c.maxUndos);
    P<CDbDatabase> database;
    {
      StDocumentPreferences given(preferences.get(), nullptr);
      database = NewEmptyDatabase();
    }
    P<CVector> history = DynamicPointerCast<CVector>(database->GetSelectionHistory());
    ASSERT_TRUE(history);
    EXPECT_GE(history->Capacity(), c.room);
    // Room, not a cap: the history takes more than it reserved.
    for (int32_t i = 0; i <= c.room; ++i) history->Append(NewVector().get());
    EXPECT_EQ(history->Count(), c.room + 1);
    database->Close();
  }
}

// A manager's observable with the kinds a database listens to.
class ManagerObservable : public CObservableThing {
 public:
  explicit ManagerObservable(std::initializer_list<uint32_t> kinds) {
    for (uint32_t kind : kinds) EnsureAspect(kind);
  }
  int32_t Count(uint32_t kind) { return GetObservable(kind)->ObserverCount(); }
};

class ManagerServices : public IDatabaseServices {
 public:
  P<IMultiObservable> GetToolManagerObservable() override { return tools; }
  P<IMultiObservable> GetLookManagerObservable() override { return looks; }
  P<ManagerObservable> tools = MakeObject<ManagerObservable>(std::initializer_list<uint32_t>{6});
  P<ManagerObservable> looks =
      MakeObject<ManagerObservable>(std::initializer_list<uint32_t>{17, 18, 19, 37});
};

TEST(DatabaseListeners, AnActiveDatabaseListensToTheManagersAndStopsWhenItGoes) {
  ManagerServices managers;
  SetDatabaseServices(&managers);
  P<IObservable> panelRefresh = GetAppNotifier()->GetObservable(kAppNotifyPanelRefresh);
  const int32_t before = panelRefresh->ObserverCount();
  auto counts = [&] {
    return std::vector<int32_t>{panelRefresh->ObserverCount() - before, managers.tools->Count(6),
                                managers.looks->Count(17), managers.looks->Count(37),
                                managers.looks->Count(18), managers.looks->Count(19)};
  };

  P<CDbDatabase> database = NewEmptyDatabase();
  EXPECT_FALSE(database->IsActive());
  database->SetActive(true);
  database->SetActive(true);  // once is enough
  EXPECT_TRUE(database->IsActive());
  EXPECT_EQ(counts(), (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
  database->SetActive(false);
  EXPECT_FALSE(database->IsActive());
  EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));

  // A database that goes while it listens leaves nothing behind in the managers.
  database->SetActive(true);
  database->Close();
  database = nullptr;
  EXPECT_EQ(counts(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));

  // Managers that do not exist are passed over.
  SetDatabaseServices(nullptr);
  P<CDbDatabase> alone = NewEmptyDatabase();
  alone->SetActive(true);
  EXPECT_TRUE(alone->IsActive());
  EXPECT_EQ(managers.tools->Count(6), 0);
  alone->SetActive(false);
  alone->Close();
}

TEST(DatabasePages, PagesNeverOutliveTheirMainDatabaseUsable) {
  P<CDbDatabase> main = NewEmptyDatabase();
  P<CDbDatabase> listed = NewEmptyDatabase();
  P<CDbDatabase> unlisted = NewEmptyDatabase();
  P<CDbDatabase> early = NewEmptyDatabase();
  main->AppendPage(listed.get());
  unlisted->SetMainDatabase(main.get());
  early->SetMainDatabase(main.get());
  EXPECT_EQ(listed->GetMainDatabase(), main);
  EXPECT_EQ(unlisted->GetMainDatabase(), main);
  // A page that goes first is forgotten by its main database.
  early->Close();
  early = nullptr;

  // Not closed first (closing would close the listed page itself): the main database just goes.
  main = nullptr;
  for (const P<CDbDatabase>& page : {listed, unlisted}) {
    // The link is cut, and the history that lived on the main database is closed to the page.
    EXPECT_EQ(page->GetMainDatabase(), page);
    EXPECT_TRUE(page->IsMainDatabase());
    EXPECT_THROW(page->BeginCommand(0, nullptr, 0, 0), EInternalError);
    page->Close();
  }
}

TEST(DatabasePages, LinksThatWouldLoopAreRefused) {
  P<CDbDatabase> main = NewEmptyDatabase();
  P<CDbDatabase> page = NewEmptyDatabase();
  P<CDbDatabase> sub = NewEmptyDatabase();
  EXPECT_THROW(main->SetMainDatabase(main.get()), EBadParam);
  main->AppendPage(page.get());
  sub->SetMainDatabase(page.get());
  EXPECT_THROW(main->SetMainDatabase(sub.get()), EBadParam);
  EXPECT_THROW(page->AppendPage(main.get()), EBadParam);
  EXPECT_EQ(page->GetPageCount(), 0);
  EXPECT_TRUE(main->IsMainDatabase());

  // Moved to another main database, a page no longer depends on the first.
  P<CDbDatabase> second = NewEmptyDatabase();
  sub->SetMainDatabase(second.get());
  page->Close();
  page = nullptr;
  EXPECT_EQ(sub->GetMainDatabase(), second);
  for (const P<CDbDatabase>& database : {main, sub, second}) database->Close();
}

TEST(DatabasePages, DocumentWideValuesLiveOnTheMainDatabase) {
  P<CDbDatabase> main = NewEmptyDatabase();
  P<CDbDatabase> page = NewEmptyDatabase();
  main->AppendPage(page.get());
  const char text[] = "<x:xmpmeta/>";
  page->SetXmpMetadata(text);
  ASSERT_NE(main->GetXmpMetadata(), nullptr);
  EXPECT_STREQ(main->GetXmpMetadata(), text);
  EXPECT_NE(main->GetXmpMetadata(), text);  // a copy of its own
  page->SetFileName(InternString(u"/tmp/a.png").get());
  EXPECT_TRUE(main->GetFileName()->Equals(u"/tmp/a.png"));
  page->SetVectorOperation(3);
  EXPECT_EQ(main->GetVectorOperation(), 3);
  page->SetKeepModifiedOnOpen();
  EXPECT_TRUE(main->GetKeepModifiedOnOpen());
  main->SetXmpMetadata(nullptr);
  EXPECT_EQ(page->GetXmpMetadata(), nullptr);
  main->Close();
}

}  // namespace
