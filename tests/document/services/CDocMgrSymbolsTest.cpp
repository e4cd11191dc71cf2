// Symbol editing across open documents: finding the database of an element or layer, the open
// editors of a symbol, closing and updating a document's editors, and starting to edit a symbol
// in place or in a window of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CKpString.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbLayer.h"
#include "document/elements/ElementServices.h"
#include "document/root/CDbRootElem.h"
#include "document/services/AlertPresenter.h"
#include "document/services/CDocMgr.h"
#include "document/services/DocumentNavigation.h"
#include "document/services/OpenDocuments.h"
#include "document/services/SymbolEditingServices.h"
#include "document/undo/UndoServices.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/services/TestDocument.h"

namespace {

using app_test::OpenDocs;
using app_test::TestDoc;
using element_test::TestLeaf;

// A database in which a symbol is edited, owned by a page database.
class TestSymbolDatabase : public CDbDatabase {
 public:
  static P<TestSymbolDatabase> Make(CDbDatabase* owner, CKpString* name) {
    P<TestSymbolDatabase> database = P<TestSymbolDatabase>::Adopt(new TestSymbolDatabase());
    database->owner = owner;
    database->name = name;
    return database;
  }
  bool IsSymbolDatabase() const override { return true; }
  CDbDatabase* owner = nullptr;
  P<CKpString> name;
};

class BusyDoc : public TestDoc {
 public:
  using TestDoc::TestDoc;
  bool IsBusySaving() override { return busy; }
  bool busy = false;
};

class FakeSymbols : public ISymbolEditingServices {
 public:
  P<CKpString> GetEditedSymbolName(CDbDatabase* editor) override {
    return static_cast<TestSymbolDatabase*>(editor)->name;
  }
  void UpdateInstancesOfSymbols(CDbDatabase* editor, CKpObject*) override {
    updated.push_back(editor);
  }
  P<CDbElement> GetInPlaceInstance(CDbDatabase* database) override {
    return database == inPlaceOf ? instance : nullptr;
  }
  void SetInPlaceInstance(CDbDatabase* database, CDbElement* element) override {
    calls.push_back(element ? "set-instance" : "clear-instance");
    if (database == inPlaceOf) instance = element;
  }
  CKpMatrix GetInstanceTransform(CDbElement*) override { return transform; }
  bool UsesNineSlice(CDbElement*) override { return nineSlice; }
  bool ContainsImage(CKpObject*) override { return image; }
  void ExitAllSymbolEdits(CDbDatabase*) override { calls.push_back("exit-all"); }
  P<CKpObject> DuplicateSymbol(CKpObject*) override {
    calls.push_back("duplicate");
    return copy;
  }
  void ReplaceSymbolDefinition(CDbDatabase* database, CKpObject*, CKpObject*) override {
    calls.push_back("replace");
    replacedIn = database;
  }
  P<CDbDatabase> CreateSymbolDatabase(CKpObject* symbol, CDbDatabase* database) override {
    calls.push_back("create");
    createdFor.push_back(symbol);
    return TestSymbolDatabase::Make(database, GetSymbolName(symbol).get());
  }
  void SetEditTransform(CDbDatabase*, const CKpMatrix& matrix) override {
    calls.push_back(matrix.IsTranslationOnly() ? "transform:translation" : "transform:other");
  }
  void ShowForEditing(CDbDatabase*, CDbDatabase* database) override {
    calls.push_back("show");
    shownIn = database;
  }
  P<CKpString> GetSymbolName(CKpObject*) override { return InternString(u"Star"); }
  P<CKpObject> FindSymbolWithChildNamed(CDbDatabase*, CKpString* name) override {
    return name == InternString(u"arm").get() ? symbol : nullptr;
  }

  P<CKpObject> symbol = MakeString(u"the star symbol");
  P<CKpObject> copy = MakeString(u"its copy");
  CDbDatabase* inPlaceOf = nullptr;
  P<CDbElement> instance;
  CKpMatrix transform;
  bool nineSlice = false;
  bool image = false;
  std::vector<std::string> calls;
  std::vector<CDbDatabase*> updated;
  std::vector<CKpObject*> createdFor;
  CDbDatabase* replacedIn = nullptr;
  CDbDatabase* shownIn = nullptr;
};

class WidgetScript : public IUndoServices {
 public:
  bool IsRunningWidgetScript() override { return running; }
  bool running = false;
};

// A page database whose root has one layer of two states, the element in the second state's cel.
struct Page {
  explicit Page(CDbElement* element) {
    P<CDbRootElem> root = CDbRootElem::Create();
    layer = NewDbLayer(MakeString(u"Layer 1").get(), kNormalLayer, kLayerNotShared);
    layer->AppendState(NewDbCel(nullptr).get());
    layer->AppendState(NewDbCel(nullptr).get());
    if (element) layer->GetCelIfAny(1)->InsertChild(element, kAppendChild);
    root->SetStateCount(layer->GetStateCount());  // the layer keeps all its states
    root->InsertLayer(layer.get(), 0);
    database = NewDbDatabase(root.get());
  }
  ~Page() { database->Close(); }
  P<CDbLayer> layer;
  P<CDbDatabase> database;
};

// The document a symbol is edited from: the database the editor was made over.
class OwnerNavigation : public INavigationServices {
 public:
  P<CDbDatabase> GetDocumentDatabase(CDbDatabase* database) override {
    if (auto* editor = dynamic_cast<TestSymbolDatabase*>(database))
      return P<CDbDatabase>(editor->owner);
    return database->GetMainDatabase();
  }
};

class SymbolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetNavigationServices(&navigation);
    SetSymbolEditingServices(&symbols);
    SetUndoServices(&widgets);
    GetDocMgr()->Initialize();
  }
  void TearDown() override {
    GetDocMgr()->Shutdown();
    SetSymbolEditingServices(nullptr);
    SetUndoServices(nullptr);
    SetNavigationServices(nullptr);
  }

  OwnerNavigation navigation;
  FakeSymbols symbols;
  WidgetScript widgets;
};

TEST_F(SymbolsTest, TheDatabaseOfAnElementOrLayerIsFoundAmongTheOpenDocuments) {
  P<CDbElement> first = TestLeaf::Make(FloatRect{0, 0, 1, 1});
  P<CDbElement> second = TestLeaf::Make(FloatRect{0, 0, 1, 1});
  P<CDbElement> loose = TestLeaf::Make(FloatRect{0, 0, 1, 1});
  Page one(first.get()), two(second.get());
  OpenDocs open{one.database.get(), two.database.get()};

  EXPECT_EQ(GetDocMgr()->FindDatabaseOfElement(second.get()), two.database);
  EXPECT_EQ(GetDocMgr()->FindDatabaseOfElement(two.layer.get()), two.database);
  EXPECT_EQ(GetDocMgr()->FindDatabaseOfLayer(one.layer.get()), one.database);
  EXPECT_EQ(GetElementServices().FindDatabaseHolding(first.get()), one.database)
      << "the elements' own search is this one";
  EXPECT_THROW(GetDocMgr()->FindDatabaseOfElement(nullptr), EBadParam);
  EXPECT_THROW(GetDocMgr()->FindDatabaseOfElement(loose.get()), EObjectNotInDatabase);
  EXPECT_EQ(GetElementServices().FindDatabaseHolding(loose.get()), nullptr);
  P<CDbLayer> stray = NewDbLayer(nullptr, kNormalLayer, kLayerNotShared);
  EXPECT_THROW(GetDocMgr()->FindDatabaseOfLayer(stray.get()), EBadParam);
  EXPECT_THROW(GetDocMgr()->FindDatabaseOfLayer(nullptr), EBadParam);
}

TEST_F(SymbolsTest, AWidgetScriptReachesSymbolContentByName) {
  P<CDbElement> arm = TestLeaf::Make(FloatRect{0, 0, 1, 1});
  arm->SetName(InternString(u"arm").get());
  Page page(nullptr);
  OpenDocs open{page.database.get()};
  EXPECT_THROW(GetDocMgr()->FindDatabaseOfElement(arm.get()), EObjectNotInDatabase)
      << "symbols are searched only for a widget script";

  widgets.running = true;
  P<CDbDatabase> made = GetDocMgr()->FindDatabaseOfElement(arm.get());
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsSymbolDatabase());
  EXPECT_EQ(symbols.createdFor, std::vector<CKpObject*>{symbols.symbol.get()});

  // With the symbol open for editing, its editor is answered.
  P<TestSymbolDatabase> editor =
      TestSymbolDatabase::Make(page.database.get(), InternString(u"Star").get());
  open.Add(MakeObject<TestDoc>(editor.get()));
  EXPECT_EQ(GetDocMgr()->FindDatabaseOfElement(arm.get()).get(), editor.get());
  EXPECT_EQ(symbols.createdFor.size(), 1u);
}

TEST_F(SymbolsTest, ClosingADocumentClosesOnlyItsOwnSymbolEditors) {
  Page a(nullptr), b(nullptr);
  P<CKpString> star = InternString(u"Star");
  P<TestSymbolDatabase> editorOfA = TestSymbolDatabase::Make(a.database.get(), star.get());
  P<TestSymbolDatabase> editorOfB = TestSymbolDatabase::Make(b.database.get(), star.get());
  OpenDocs open{a.database.get(), b.database.get(), editorOfB.get(), editorOfA.get()};

  EXPECT_EQ(GetDocMgr()->FindOpenSymbolEditor(star.get()).get(), editorOfB.get());
  EXPECT_EQ(GetDocMgr()->FindOpenSymbolEditor(InternString(u"Moon").get()), nullptr);
  GetDocMgr()->UpdateSymbolEditors(a.database.get(), nullptr);
  EXPECT_EQ(symbols.updated, std::vector<CDbDatabase*>{editorOfA.get()});
  GetDocMgr()->UpdateSymbolEditors(editorOfA.get(), nullptr);
  EXPECT_EQ(symbols.updated.size(), 1u) << "an editor has no editors of its own";

  GetDocMgr()->CloseSymbolEditors(a.database.get());
  EXPECT_EQ(CountOpenDocs(), 3);
  EXPECT_FALSE(IsDocumentOpen(open.docs[3].get()));
  EXPECT_TRUE(IsDocumentOpen(open.docs[2].get()));
  GetDocMgr()->CloseSymbolEditors(editorOfB.get());
  EXPECT_EQ(CountOpenDocs(), 3);
}

TEST_F(SymbolsTest, StartingToEditASymbolInPlaceOrInItsOwnWindow) {
  P<CDbElement> instance = TestLeaf::Make(FloatRect{0, 0, 1, 1});
  Page page(instance.get());
  OpenDocs open{page.database.get()};
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());

  CKpMatrix rotated;
  rotated.SetToRotation(0.5);
  CKpMatrix moved;
  moved.SetToTranslation(10, 20);
  struct Case {
    const char* what;
    CKpMatrix transform;
    bool image;
    bool nineSlice;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"moved instance of a bitmap symbol: in place", moved, true, false,
       {"duplicate", "replace", "create", "transform:translation", "show"}},
      {"rotated instance without bitmaps: in place", rotated, false, false,
       {"duplicate", "replace", "create", "transform:other", "show"}},
      {"rotated instance of a bitmap symbol: own window", rotated, true, false,
       {"clear-instance", "duplicate", "replace", "create", "transform:translation", "show"}},
      {"9-slice symbol: own window", moved, false, true,
       {"clear-instance", "duplicate", "replace", "create", "transform:translation", "show"}},
  };
  for (const Case& c : cases) {
    symbols.calls.clear();
    symbols.inPlaceOf = page.database.get();
    symbols.instance = instance;
    symbols.transform = c.transform;
    symbols.image = c.image;
    symbols.nineSlice = c.nineSlice;
    P<IKpDoc> shown = GetDocMgr()->OpenSymbolForEditing(symbols.symbol.get(), page.database.get());
    EXPECT_EQ(shown.get(), open.docs[0].get()) << c.what;
    EXPECT_EQ(symbols.calls, c.calls) << c.what;
    EXPECT_EQ(symbols.shownIn, page.database.get()) << c.what;
  }
}

TEST_F(SymbolsTest, EditingFromASymbolEditorWithoutAnInstanceStartsFromTheCurrentPage) {
  Page page(nullptr);
  P<TestSymbolDatabase> editor =
      TestSymbolDatabase::Make(page.database.get(), InternString(u"Star").get());
  OpenDocs open{page.database.get()};
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  GetDocMgr()->OpenSymbolForEditing(symbols.symbol.get(), editor.get());
  EXPECT_EQ(symbols.calls,
            (std::vector<std::string>{"exit-all", "duplicate", "replace", "create",
                                      "transform:translation", "show"}));
  EXPECT_EQ(symbols.replacedIn, page.database.get());
}

TEST_F(SymbolsTest, NothingStartsWhileTheCurrentDocumentIsBeingSaved) {
  Page page(nullptr);
  OpenDocs open;
  P<BusyDoc> saving = MakeObject<BusyDoc>(page.database.get());
  saving->busy = true;
  open.Add(saving);
  GetDocMgr()->SetCurrentDatabaseQuietly(page.database.get());
  GetRecordingAlertPresenter().TakeRecords();
  EXPECT_EQ(GetDocMgr()->OpenSymbolForEditing(symbols.symbol.get(), page.database.get()).get(),
            saving.get());
  EXPECT_TRUE(symbols.calls.empty());
  const std::vector<RecordedAlert> shown = GetRecordingAlertPresenter().TakeRecords();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].type, RecordedAlert::kNoticeDialog);
  EXPECT_EQ(shown[0].noticeId, 25065);
}

}  // namespace
