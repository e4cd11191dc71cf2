// The walk over symbol definitions: what it answers between symbols and the items it refuses.

#include <gtest/gtest.h>

#include "base/CKpString.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/elements/CDbGroup.h"
#include "document/root/CMasterDbEnumeration.h"
#include "document/services/OpenDocuments.h"
#include "document/services/SymbolEditingServices.h"
#include "tests/document/database/DatabaseTestSupport.h"
#include "tests/document/elements/SymbolLibrary.h"
#include "tests/document/services/TestDocument.h"

namespace {

TEST(MasterDbEnumeration, BetweenSymbolsThereIsNothingToWalk) {
  database_test::Page page(1, {});
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(NewVector().get(), page.database.get());
  EXPECT_FALSE(walk->HasMoreDocuments());
  EXPECT_FALSE(walk->HasMore());
  EXPECT_THROW(walk->Next(), ENoSuchElement);
  EXPECT_THROW(walk->NextDocument(nullptr), ENoSuchElement);
  EXPECT_FALSE(walk->HasMorePages());
  EXPECT_EQ(walk->NextPage(), nullptr);
  EXPECT_TRUE(walk->Reset());
  EXPECT_THROW(CMasterDbEnumeration::Create(nullptr, page.database.get()), EBadParam);
}

TEST(MasterDbEnumeration, ItemsThatAreNoSymbolsAndAMissingDocumentAreRefused) {
  database_test::Page page(1, {});
  P<IVector> items = NewVector();
  items->Append(MakeString(u"not a symbol").get());
  items->Append(MakeString(u"nor this").get());
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(items.get(), page.database.get());
  EXPECT_TRUE(walk->HasMoreDocuments());
  EXPECT_THROW(walk->NextDocument(nullptr), EInternalError);
  // The refused item is used up; the walk goes on with the next.
  EXPECT_TRUE(walk->HasMoreDocuments());
  EXPECT_THROW(walk->NextDocument(nullptr), EInternalError);
  EXPECT_FALSE(walk->HasMoreDocuments());
  walk->Reset();
  EXPECT_TRUE(walk->HasMoreDocuments());
}

// A database in which a symbol is edited, holding one element.
class EditorDatabase final : public CDbDatabase {
 public:
  static P<EditorDatabase> Make() {
    P<CDbRootElem> root = CDbRootElem::Create();
    root->SetStateCount(1);
    P<CDbLayer> layer = database_test::MakeLayer(1);
    P<EditorDatabase> editor = P<EditorDatabase>::Adopt(new EditorDatabase());
    editor->element = NewDbGroup();
    layer->GetCelIfAny(0)->InsertChild(editor->element.get(), kAppendChild);
    root->InsertLayer(layer.get(), 0);
    editor->Initialize(root.get());
    return editor;
  }
  bool IsSymbolDatabase() const override { return true; }
  P<CDbElement> element;
};

class ClosingDoc final : public app_test::TestDoc {
 public:
  using TestDoc::TestDoc;
  void Close(bool) override { ++closes; }
  int closes = 0;
};

// Symbol editing that shows each editor in the document of the page it was opened from and
// returns that document to the page when editing is left.
class EditingSymbols final : public ISymbolEditingServices {
 public:
  EditingSymbols() { SetSymbolEditingServices(this); }
  ~EditingSymbols() override { SetSymbolEditingServices(nullptr); }
  P<CKpObject> DuplicateSymbol(CKpObject* symbol) override { return P<CKpObject>(symbol); }
  P<CDbDatabase> CreateSymbolDatabase(CKpObject*, CDbDatabase*) override {
    editors.push_back(EditorDatabase::Make());
    return editors.back();
  }
  void ShowForEditing(CDbDatabase* editor, CDbDatabase*) override { doc->database = editor; }
  void ExitAllSymbolEdits(CDbDatabase* editor) override {
    exited.push_back(editor);
    doc->database = page;
  }
  ClosingDoc* doc = nullptr;
  P<CDbDatabase> page;
  std::vector<P<EditorDatabase>> editors;
  std::vector<CDbDatabase*> exited;
};

void ExpectWalkedEditor(const std::vector<CKpObject*>& walked, EditorDatabase& editor) {
  P<CDbLayer> layer = DynamicPointerCast<CDbLayer>(editor.GetRootElem()->GetLayers()->At(0));
  EXPECT_EQ(walked, (std::vector<CKpObject*>{layer->GetCelIfAny(0).get(), editor.element.get()}));
}

struct SymbolWalk : ::testing::Test {
  SymbolWalk() {
    symbols->Append(library.NewSymbol(7001, 0).get());
    symbols->Append(library.NewSymbol(7002, 0).get());
    editing.page = page.database;
    editing.doc = static_cast<ClosingDoc*>(open.Add(MakeObject<ClosingDoc>(page.database.get())));
  }
  ~SymbolWalk() override {
    for (const P<EditorDatabase>& editor : editing.editors) editor->Close();
  }
  element_test::SymbolLibrary library;
  database_test::Page page{1, {{}}};
  P<IVector> symbols = NewVector();
  app_test::OpenDocs open;
  EditingSymbols editing;
};

TEST_F(SymbolWalk, EachSymbolIsOpenWhileItsElementsAreWalkedAndLeftAfterwards) {
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(symbols.get(), page.database.get());
  for (size_t n = 0; n < 2; ++n) {
    ASSERT_TRUE(walk->HasMoreDocuments());
    EXPECT_EQ(walk->NextDocument(nullptr), editing.doc);
    ASSERT_EQ(editing.editors.size(), n + 1);
    // Opening the next symbol first left the one before.
    EXPECT_EQ(editing.exited.size(), n);
    // The walk goes through the symbol's own database: its cel, then the element in it.
    std::vector<CKpObject*> walked;
    while (walk->HasMore()) walked.push_back(walk->Next().get());
    ExpectWalkedEditor(walked, *editing.editors[n]);
    EXPECT_FALSE(walk->HasMorePages());
    EXPECT_EQ(walk->NextPage(), nullptr);
  }
  EXPECT_FALSE(walk->HasMoreDocuments());
  EXPECT_THROW(walk->NextDocument(nullptr), ENoSuchElement);
  // Running past the end left the last symbol too.
  ASSERT_EQ(editing.exited.size(), 2u);
  EXPECT_EQ(editing.exited[1], editing.editors[1].get());
  EXPECT_FALSE(walk->HasMore());
  walk = nullptr;
  EXPECT_EQ(editing.exited.size(), 2u);
  EXPECT_EQ(editing.doc->closes, 0);
}

TEST_F(SymbolWalk, ReleasingOrResettingLeavesTheOpenSymbol) {
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(symbols.get(), page.database.get());
  walk->NextDocument(nullptr);
  EXPECT_TRUE(walk->Reset());
  EXPECT_EQ(editing.exited.size(), 1u);
  EXPECT_FALSE(walk->HasMore());
  EXPECT_TRUE(walk->HasMoreDocuments());
  walk->NextDocument(nullptr);
  walk = nullptr;
  ASSERT_EQ(editing.exited.size(), 2u);
  EXPECT_EQ(editing.exited[1], editing.editors[1].get());
}

TEST_F(SymbolWalk, ADocumentClosedMeanwhileIsLeftAlone) {
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(symbols.get(), page.database.get());
  walk->NextDocument(nullptr);
  RemoveOpenDoc(editing.doc);
  walk = nullptr;
  EXPECT_TRUE(editing.exited.empty());
  EXPECT_EQ(editing.doc->closes, 0);
  AddOpenDoc(editing.doc);
}

TEST_F(SymbolWalk, ADocumentShowingNoSymbolIsClosedUnsaved) {
  P<CMasterDbEnumeration> walk = CMasterDbEnumeration::Create(symbols.get(), page.database.get());
  walk->NextDocument(nullptr);
  editing.doc->database = page.database;
  walk = nullptr;
  EXPECT_TRUE(editing.exited.empty());
  EXPECT_EQ(editing.doc->closes, 1);
}

}  // namespace
