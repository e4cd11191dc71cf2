// Symbol databases: the chain of owning databases, forwarding of the document's modified flag,
// preparing a symbol for editing, and leaving one or all levels of symbol editing - also after the
// symbol was deleted and while another document is current.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <thread>

#include "base/CVector.h"
#include "base/EVekErr.h"
#include "base/threads/MainThread.h"
#include "document/database/CDbDatabase.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/SymbolUpdate.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CDbRenderer.h"
#include "document/services/CDocMgr.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/symbols/CModifyMastersListUndoable.h"
#include "document/symbols/SymbolEditing.h"
#include "document/web/CDbSliceURL.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;

P<CDbDatabase> NewPage(float width = 500, float height = 400) {
  const FloatRect canvas{0, 0, width, height};
  const TResolution resolution{72.0f, 0};
  return NewDbDatabase(
      CDbRootElem::NewRootElem(&canvas, &resolution, nullptr, 0xFFFFFFFF).get());
}

P<CDbMaster> NewSymbol(CDbDatabase& page, uint32_t id, int32_t type = kSymbolGraphic) {
  P<CDbRootElem> root = page.GetRootElem();
  P<CDbMaster> symbol = CDbMaster::Create(root.get(), CUniqueName::FromId(id).get(), type, nullptr,
                                          nullptr, true, nullptr, nullptr,
                                          CUniqueName::FromId(0).get(), false);
  root->GetSymbols()->Append(symbol.get());
  return symbol;
}

// The document manager holds no database once a test is over.
struct CurrentDatabaseReset {
  ~CurrentDatabaseReset() {
    GetDocMgr()->SetCurrentDatabase(nullptr, GetDocMgr()->GetCurrentDatabase().get());
  }
};

// A page, a symbol edited over it, and a symbol edited inside that one.
struct Chain {
  Chain() {
    outerSymbol = NewSymbol(*page, 301);
    innerSymbol = NewSymbol(*page, 302);
    outer = CDbSymbolDatabase::Create(outerSymbol.get(), page.get());
    inner = CDbSymbolDatabase::Create(innerSymbol.get(), outer.get());
  }
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> outerSymbol, innerSymbol;
  P<CDbSymbolDatabase> outer, inner;
};

TEST(SymbolDatabase, TheChainEndsAtThePageWhichOwnsTheModifiedFlag) {
  Chain chain;
  EXPECT_TRUE(chain.inner->IsSymbolDatabase());
  EXPECT_FALSE(chain.page->IsSymbolDatabase());
  EXPECT_EQ(chain.inner->GetParentDatabase(), chain.outer);
  EXPECT_EQ(chain.inner->GetOutermostDatabase(), chain.page);
  EXPECT_TRUE(chain.inner->IsOwnedBy(chain.page.get()));
  EXPECT_FALSE(chain.inner->IsOwnedBy(chain.outer.get()));
  EXPECT_EQ(chain.inner->GetMaster(), chain.innerSymbol);
  EXPECT_EQ(chain.innerSymbol->GetDatabase(), chain.inner.get());
  EXPECT_EQ(chain.inner->GetDocumentRootElem(), chain.page->GetDocumentRootElem());

  EXPECT_FALSE(chain.inner->IsModified());
  chain.inner->SetModified();
  EXPECT_TRUE(chain.page->IsModified());
  EXPECT_TRUE(chain.outer->IsModified());
  chain.outer->ClearModified();
  EXPECT_FALSE(chain.page->IsModified());

  chain.outer->Detach();  // a broken chain answers false and changes nothing
  EXPECT_EQ(chain.inner->GetOutermostDatabase(), nullptr);
  chain.inner->SetModified();
  EXPECT_FALSE(chain.inner->IsModified());
  EXPECT_FALSE(chain.page->IsModified());
}

TEST(SymbolDatabase, KindQueriesFollowTheSymbol) {
  P<CDbDatabase> page = NewPage();
  const struct {
    int32_t type;
    bool graphicOrAnimation, button, animation, widget;
  } cases[] = {
      {kSymbolGraphic, true, false, false, false},
      {kSymbolButton, false, true, false, false},
      {kSymbolAnimation, true, false, true, false},
      {kSymbolWidget, false, false, false, true},
  };
  for (const auto& k : cases) {
    P<CDbSymbolDatabase> editor =
        CDbSymbolDatabase::Create(NewSymbol(*page, 310 + k.type, k.type).get(), page.get());
    EXPECT_EQ(editor->IsGraphicOrAnimationSymbol(), k.graphicOrAnimation) << k.type;
    EXPECT_EQ(editor->IsButtonSymbol(), k.button) << k.type;
    EXPECT_EQ(editor->IsAnimationSymbol(), k.animation) << k.type;
    EXPECT_EQ(editor->IsWidgetSymbol(), k.widget) << k.type;
  }
}

TEST(SymbolDatabase, PreparingSetsACanvasAroundTheContentAtLeastThePagesSize) {
  const struct {
    FloatRect content;
    FloatRect canvas;
  } cases[] = {
      {{0, 0, 10, 10}, {-250, -200, 250, 200}},
      {{-300, 0, 10, 10}, {-340, -200, 250, 200}},
  };
  for (const auto& k : cases) {
    P<CDbDatabase> page = NewPage(500, 400);
    P<CDbMaster> symbol = NewSymbol(*page, 320);
    symbol->AddElement(TestLeaf::Make(k.content).get(), 0);
    P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
    EXPECT_EQ(symbol->GetCanvasRect(), k.canvas);
    EXPECT_EQ(editor->GetRootElem(), symbol);
  }
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> button = NewSymbol(*page, 321, kSymbolButton);
  button->SetStateCount(1);
  CDbSymbolDatabase::Create(button.get(), page.get());
  EXPECT_EQ(button->GetStateCount(), 4);
  EXPECT_FALSE(CDbSymbolDatabase::Create(button.get(), page.get())->IsSliceMode());
  EXPECT_THROW(CDbSymbolDatabase::Create(nullptr, page.get()), EBadParam);
}

TEST(SymbolEditing, LeavingLevelsSwitchesBackAndKeepsTheDocumentUnmodified) {
  CurrentDatabaseReset reset;
  Chain chain;
  GetDocMgr()->SetCurrentDatabase(chain.inner.get(), nullptr);

  CDbSymbolDatabase::ExitSymbolEdit(chain.inner.get(), 1);
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), chain.outer);
  EXPECT_EQ(chain.inner->GetParentDatabase(), nullptr);
  EXPECT_EQ(chain.innerSymbol->GetDatabase(), nullptr);
  EXPECT_EQ(chain.outerSymbol->GetDatabase(), chain.outer.get());

  CDbSymbolDatabase::ExitAllSymbolEdits(chain.outer.get());
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), chain.page);
  EXPECT_EQ(chain.outerSymbol->GetDatabase(), nullptr);
  EXPECT_FALSE(chain.page->IsModified());
  EXPECT_EQ(chain.page->GetRootElem()->GetDatabase(), chain.page.get());

  // Leaving more levels than the chain holds stops at the page.
  Chain again;
  GetDocMgr()->SetCurrentDatabase(again.inner.get(), nullptr);
  CDbSymbolDatabase::ExitSymbolEdit(again.inner.get(), 9);
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), again.page);
}

TEST(SymbolEditing, UndoingTheEditTransformRestoresTheContent) {
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> symbol = NewSymbol(*page, 330);
  symbol->AddElement(TestLeaf::Make({0, 0, 10, 10}).get(), 0);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  CKpMatrix scale;
  scale.SetToScale(2, 2);
  editor->ConcatEditTransform(scale);
  EXPECT_FALSE(symbol->GetTransform().IsIdentity());
  editor->UndoEditTransform();
  EXPECT_TRUE(editor->GetEditTransform().IsIdentity());
}

TEST(SymbolEditing, AnEditTransformTurnsTheContentWithoutMovingItAndLeavingTurnsItBack) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> symbol = NewSymbol(*page, 331);
  symbol->AddElement(TestLeaf::Make({0, 0, 20, 10}).get(), 0);
  GetDocMgr()->SetCurrentDatabase(page.get(), nullptr);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  CKpMatrix turn;
  turn.SetToRotation(3.14159265358979 / 2);
  turn.Translate(100, 50);
  editor->ConcatEditTransform(turn);
  editor->ShowForEditing(page.get());
  ASSERT_EQ(GetDocMgr()->GetCurrentDatabase(), editor);
  FloatRect shown;
  symbol->GetStateBounds(shown, 0, true);
  // A quarter turn about the origin: 20 wide and 10 high becomes 10 wide and 20 high, still at
  // the origin (the translation is left out).
  EXPECT_NEAR(shown.right - shown.left, 10.0f, 0.01f);
  EXPECT_NEAR(shown.bottom - shown.top, 20.0f, 0.01f);
  EXPECT_LE(std::abs(shown.left) + std::abs(shown.right), 10.01f);

  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);
  FloatRect left;
  symbol->GetStateBounds(left, 0, true);
  EXPECT_NEAR(left.left, 0.0f, 0.01f);
  EXPECT_NEAR(left.top, 0.0f, 0.01f);
  EXPECT_NEAR(left.right, 20.0f, 0.01f);
  EXPECT_NEAR(left.bottom, 10.0f, 0.01f);
}

TEST(SymbolEditing, TheEditorShowsTheRegistrationMarkAndAPageShowsNone) {
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> symbol = NewSymbol(*page, 332);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  const CFeedbackContext& marks = editor->GetRenderer()->GetToolFeedback();
  ASSERT_EQ(marks.GetRecordCount(), 1u);
  EXPECT_EQ(marks.GetRecord(0).Kind(), kFeedbackCrosshair);
  EXPECT_EQ(marks.GetRecord(0).p1.x, 0.0f);
  EXPECT_EQ(marks.GetRecord(0).p1.y, 0.0f);
  EXPECT_EQ(page->GetRenderer()->GetToolFeedback().GetRecordCount(), 0u);
}

// A symbol-list change recorded last, whose list the document no longer holds when editing ends,
// is brought to the document's list: redoing it later installs what the document shows.
TEST(SymbolEditing, LeavingBringsTheLastRecordedSymbolListUpToTheDocumentsList) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage();
  P<CDbRootElem> root = page->GetRootElem();
  P<CDbMaster> symbol = NewSymbol(*page, 333);
  P<IVector> recorded = root->GetSymbols()->Copy();
  page->BeginSimpleCommand(0, 0);
  page->Do(CModifyMastersListUndoable::Create(root.get(), recorded.get()).get());
  page->EndCommand();
  ASSERT_EQ(root->GetSymbols(), recorded);

  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  GetDocMgr()->SetCurrentDatabase(editor.get(), nullptr);
  // The editor gives the document a new list object holding one more symbol.
  P<IVector> replaced = root->GetSymbols()->Copy();
  root->SetSymbols(replaced.get());
  P<CDbMaster> added = NewSymbol(*page, 334);
  ASSERT_EQ(replaced->Count(), 2);

  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);
  ASSERT_EQ(recorded->Count(), 2);
  EXPECT_EQ(recorded->At(0), symbol);
  EXPECT_EQ(recorded->At(1), added);
  EXPECT_EQ(root->GetSymbols(), replaced);
}

TEST(SymbolEditing, LeavingRedrawsEveryInstanceOfTheEditedSymbol) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage(100, 100);
  P<CDbMaster> symbol = NewSymbol(*page, 370);
  P<CDbMaster> other = NewSymbol(*page, 371);
  P<CDbLayer> layer = page->GetRootElem()->FindTopOrdinaryLayer();
  P<TestInstance> first = TestInstance::Make(kSymbolGraphic, symbol->GetName().get(), {0, 0, 10, 10});
  P<TestInstance> second = TestInstance::Make(kSymbolGraphic, symbol->GetName().get(), {50, 50, 60, 60});
  P<TestInstance> unrelated = TestInstance::Make(kSymbolGraphic, other->GetName().get(), {80, 0, 90, 10});
  for (TestInstance* each : {first.get(), second.get(), unrelated.get()})
    layer->GetCel(0)->InsertChild(each, kAppendChild);
  symbol->RenderState(0, nullptr, false);
  ASSERT_TRUE(symbol->HasCachedState(0));
  page->GetRenderer()->Update(0, false, false, false, false);

  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  GetDocMgr()->SetCurrentDatabase(editor.get(), nullptr);
  symbol->AddElement(TestLeaf::Make({0, 0, 3, 3}).get(), 0);
  const int32_t before = first->overrideInvalidations + second->overrideInvalidations;
  const int32_t unrelatedBefore = unrelated->overrideInvalidations;
  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);

  EXPECT_FALSE(symbol->HasCachedState(0));
  EXPECT_GE(first->overrideInvalidations + second->overrideInvalidations, before + 2);
  // The instances are redrawn as one symbol update, which is over once editing is left.
  EXPECT_GT(first->invalidationsInSymbolUpdate, 0);
  EXPECT_GT(second->invalidationsInSymbolUpdate, 0);
  EXPECT_EQ(GetSymbolUpdateDepth(), 0);
  EXPECT_EQ(unrelated->overrideInvalidations, unrelatedBefore);
  FloatRect invalid;
  page->GetRenderer()->GetInvalidRect(invalid);
  EXPECT_LE(invalid.left, -1.0f);
  EXPECT_GE(invalid.right, 61.0f);
}

TEST(SymbolUpdate, TheCountNestsAndNeverGoesBelowZero) {
  ASSERT_EQ(GetSymbolUpdateDepth(), 0);
  LeaveSymbolUpdate();
  EXPECT_EQ(GetSymbolUpdateDepth(), 0);
  {
    StSymbolUpdate outer;
    StSymbolUpdate inner;
    EXPECT_EQ(GetSymbolUpdateDepth(), 2);
    EXPECT_TRUE(IsInSymbolUpdate());
  }
  EXPECT_FALSE(IsInSymbolUpdate());
  // A symbol database handles a notification inside one update.
  P<CDbDatabase> page = NewPage();
  P<CDbSymbolDatabase> editor =
      CDbSymbolDatabase::Create(NewSymbol(*page, 380).get(), page.get());
  editor->Notify(nullptr, nullptr);
  EXPECT_EQ(GetSymbolUpdateDepth(), 0);
}

// While a symbol is edited, the page is drawn as what lies around it: no web overlays.
TEST(SymbolEditing, APageDrawnWhileOneOfItsSymbolsIsEditedShowsNoWebOverlays) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage(40, 30);
  P<CDbLayer> web = page->GetRootElem()->GetWebLayer();
  ASSERT_NE(web, nullptr);
  web->GetCel(0)->InsertChild(TestLeaf::Make({5, 5, 10, 10}, element_test::kOpaqueBlue).get(),
                              kAppendChild);
  page->SetShowWebObjects(true);
  P<CDbRenderer> renderer = page->GetRenderer();
  renderer->Update(0, false, false, false, false);
  EXPECT_EQ(renderer->GetImage()->GetPixel(6, 6), element_test::kOpaqueBlue);

  P<CDbSymbolDatabase> editor =
      CDbSymbolDatabase::Create(NewSymbol(*page, 390).get(), page.get());
  GetDocMgr()->SetCurrentDatabase(editor.get(), nullptr);
  renderer->InvalidateAll();
  renderer->Update(0, false, false, false, false);
  EXPECT_EQ(renderer->GetImage()->GetPixel(6, 6), element_test::kOpaqueWhite);
}

TEST(SymbolEditingRegression, LeavingWhileAnotherDocumentIsCurrentLeavesThatDocumentCurrent) {
  CurrentDatabaseReset reset;
  Chain chain;
  P<CDbDatabase> other = NewPage();
  GetDocMgr()->SetCurrentDatabase(other.get(), nullptr);

  CDbSymbolDatabase::ExitAllSymbolEdits(chain.inner.get());
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), other);
  EXPECT_EQ(other->GetRootElem()->GetDatabase(), other.get());
  // The left document is whole again: its page holds its root, the symbols no database.
  EXPECT_EQ(chain.page->GetRootElem()->GetDatabase(), chain.page.get());
  EXPECT_EQ(chain.innerSymbol->GetDatabase(), nullptr);
  EXPECT_EQ(chain.outerSymbol->GetDatabase(), nullptr);
  EXPECT_EQ(chain.inner->GetParentDatabase(), nullptr);
  EXPECT_EQ(chain.outer->GetParentDatabase(), nullptr);
}

TEST(SymbolEditingRegression, LeavingAfterTheSymbolWasDeletedLeavesTheDocumentSound) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> symbol = NewSymbol(*page, 340);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  GetDocMgr()->SetCurrentDatabase(editor.get(), nullptr);
  P<TestInstance> orphan = TestInstance::Make(kSymbolGraphic, symbol->GetName().get(), {0, 0, 9, 9});
  page->GetRootElem()->FindTopOrdinaryLayer()->GetCel(0)->InsertChild(orphan.get(), kAppendChild);
  page->GetRootElem()->GetSymbols()->Remove(symbol.get());
  const int32_t orphanBefore = orphan->overrideInvalidations;

  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);
  EXPECT_EQ(orphan->overrideInvalidations, orphanBefore);  // nothing of the symbol written back
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), page);
  EXPECT_EQ(page->GetRootElem()->GetSymbols()->Count(), 0);  // not written back
  EXPECT_EQ(symbol->GetDatabase(), nullptr);
  EXPECT_EQ(page->GetRootElem()->GetDatabase(), page.get());
  EXPECT_EQ(page->GetSelectionCount(), 0);
}

TEST(SymbolEditing, ShowingSwitchesToTheEditorAndTheCanvasColourIsTheDocuments) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage();
  page->GetRootElem()->SetCanvasColor(0x336699FF);
  P<CDbMaster> symbol = NewSymbol(*page, 350);
  GetDocMgr()->SetCurrentDatabase(page.get(), nullptr);
  ISymbolEditingServices& editing = GetSymbolEditing();
  P<CKpObject> copy = editing.DuplicateSymbol(symbol.get());
  P<CDbDatabase> editor = editing.CreateSymbolDatabase(copy.get(), page.get());
  EXPECT_EQ(DynamicPointerCast<CDbMaster>(copy)->GetCanvasColor(), kTransparentCanvasColor);

  editing.ShowForEditing(editor.get(), page.get());
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), editor);
  EXPECT_FALSE(page->IsModified());
  auto* edited = dynamic_cast<CDbMaster*>(copy.get());
  EXPECT_EQ(edited->GetCanvasColor(), 0x336699FFu);
  edited->SetCanvasColor(0x000000FF);
  EXPECT_EQ(page->GetRootElem()->GetCanvasColor(), 0x000000FFu);
  EXPECT_EQ(editing.GetParentDatabase(editor.get()), page);
  EXPECT_FALSE(editing.EditsButtonSymbol(editor.get()));

  editing.ExitAllSymbolEdits(editor.get());
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), page);
  EXPECT_EQ(edited->GetCanvasColor(), kTransparentCanvasColor);
}

TEST(SymbolEditing, InPlaceTheDocumentShowsBehindTheSymbolWithoutTheEditedInstance) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage(100, 100);
  P<CDbLayer> layer = page->GetRootElem()->FindTopOrdinaryLayer();
  P<TestLeaf> instance = Put(layer.get(), 0, {10, 10, 20, 20}, element_test::kOpaqueRed);
  Put(layer.get(), 0, {40, 40, 50, 50}, element_test::kOpaqueBlue);
  P<CDbMaster> symbol = NewSymbol(*page, 360);
  symbol->AddElement(TestLeaf::Make({0, 0, 5, 5}, element_test::kOpaqueBlack).get(), 0);
  page->SetInPlaceInstance(instance.get());
  GetDocMgr()->SetCurrentDatabase(page.get(), nullptr);

  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  EXPECT_EQ(symbol->GetCanvasRect(), (FloatRect{0, 0, 100, 100}));
  EXPECT_EQ(editor->GetInPlaceHost(), page);
  editor->ShowForEditing(page.get());
  ASSERT_EQ(GetDocMgr()->GetCurrentDatabase(), editor);
  P<CDbImage> background = editor->GetBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetPixel(45, 45), element_test::kOpaqueBlue);
  EXPECT_EQ(background->GetPixel(15, 15), element_test::kOpaqueWhite);
  EXPECT_TRUE(instance->IsVisible());

  P<CDbRenderer> renderer = editor->GetRenderer();
  renderer->Update(0, false, false, false, false);
  EXPECT_EQ(renderer->GetImage()->GetPixel(45, 45), element_test::kOpaqueBlue);
  EXPECT_EQ(renderer->GetImage()->GetPixel(15, 15), element_test::kOpaqueWhite);
  EXPECT_EQ(renderer->GetImage()->GetPixel(2, 2), element_test::kOpaqueBlack);

  // A change of the document behind reaches the background at the editor's next refresh.
  P<TestLeaf> added = Put(layer.get(), 0, {60, 60, 70, 70}, element_test::kOpaqueBlack);
  page->GetRenderer()->InvalidateArea(added.get(), nullptr);
  editor->Refresh();
  EXPECT_TRUE(editor->IsRefreshPending());
  EXPECT_EQ(editor->GetBackground()->GetPixel(65, 65), element_test::kOpaqueBlack);
  renderer->Update(0, false, false, false, false);
  EXPECT_EQ(renderer->GetImage()->GetPixel(65, 65), element_test::kOpaqueBlack);

  // The current database is the main thread's: a worker sees the symbol's own canvas colour.
  page->GetRootElem()->SetCanvasColor(0x336699FF);
  EXPECT_EQ(symbol->GetCanvasColor(), 0x336699FFu);
  RecordMainThread();
  std::thread([&] { EXPECT_EQ(symbol->GetCanvasColor(), kTransparentCanvasColor); }).join();

  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), page);
  EXPECT_EQ(page->GetInPlaceInstance(), nullptr);
  EXPECT_TRUE(instance->IsVisible());
}

// Two levels edited in place: the page is the host, and its background shows the enclosing
// symbol's content as it stands without the instance being edited.
TEST(SymbolEditing, InPlaceTwoLevelsDownThePageShowsTheEnclosingSymbolWithoutTheEditedInstance) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage(100, 100);
  P<CDbLayer> layer = page->GetRootElem()->FindTopOrdinaryLayer();
  Put(layer.get(), 0, {40, 40, 50, 50}, element_test::kOpaqueBlue);
  P<CDbMaster> outer = NewSymbol(*page, 380);
  P<CDbMaster> inner = NewSymbol(*page, 381);
  inner->AddElement(TestLeaf::Make({20, 20, 25, 25}, element_test::kOpaqueBlack).get(), 0);
  outer->AddElement(TestLeaf::Make({0, 0, 10, 10}, element_test::kOpaqueRed).get(), 0);
  P<CDbAlias> innerInstance = inner->NewDefaultInstance();
  outer->AddElement(innerInstance.get(), 0);
  P<CDbAlias> outerInstance = outer->NewDefaultInstance();
  layer->GetCel(0)->InsertChild(outerInstance.get(), 0);
  page->SetInPlaceInstance(outerInstance.get());
  GetDocMgr()->SetCurrentDatabase(page.get(), nullptr);

  P<CDbSymbolDatabase> outerEditor = CDbSymbolDatabase::Create(outer.get(), page.get());
  outerEditor->ShowForEditing(page.get());
  outerEditor->SetInPlaceInstance(innerInstance.get());
  P<CDbSymbolDatabase> innerEditor = CDbSymbolDatabase::Create(inner.get(), outerEditor.get());
  EXPECT_EQ(innerEditor->GetInPlaceHost(), page);
  innerEditor->ShowForEditing(outerEditor.get());
  ASSERT_EQ(GetDocMgr()->GetCurrentDatabase(), innerEditor);

  P<CDbImage> background = innerEditor->GetBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->GetPixel(45, 45), element_test::kOpaqueBlue);
  EXPECT_EQ(background->GetPixel(5, 5), element_test::kOpaqueRed);
  EXPECT_EQ(background->GetPixel(22, 22), element_test::kOpaqueWhite);
  EXPECT_TRUE(innerInstance->IsVisible());
  EXPECT_TRUE(outerInstance->IsVisible());

  CDbSymbolDatabase::ExitAllSymbolEdits(innerEditor.get());
  EXPECT_EQ(GetDocMgr()->GetCurrentDatabase(), page);
  EXPECT_EQ(page->GetInPlaceInstance(), nullptr);
  EXPECT_EQ(outerEditor->GetInPlaceInstance(), nullptr);
  EXPECT_TRUE(innerInstance->IsVisible());
}

TEST(SymbolChanges, PassUpTheChainOnceAndTheOutermostDropsTheCachedState) {
  Chain chain;
  EXPECT_TRUE(chain.page->GetChangedSymbols().empty());  // building the editors changed nothing
  const std::array<CDbDatabase*, 3> databases{chain.inner.get(), chain.outer.get(), chain.page.get()};
  chain.inner->SymbolChanged(chain.innerSymbol.get());
  std::array<size_t, 3> queued{};
  for (size_t i = 0; i < databases.size(); ++i) {
    ASSERT_FALSE(databases[i]->GetChangedSymbols().empty());
    EXPECT_EQ(databases[i]->GetChangedSymbols().front().get(),
              static_cast<CKpObject*>(chain.innerSymbol->GetName().get()));
    queued[i] = databases[i]->GetChangedSymbols().size();
  }
  chain.inner->SymbolChanged(chain.innerSymbol.get());  // a second report queues nothing more
  for (size_t i = 0; i < databases.size(); ++i) EXPECT_EQ(databases[i]->GetChangedSymbols().size(), queued[i]);

  P<CDbImage> cached = NewImageBuffer({0, 0, 2, 2}, element_test::kOpaqueRed);
  chain.innerSymbol->SetCachedState(0, cached.get());
  chain.page->InvalidateChangedSymbols();
  EXPECT_FALSE(chain.innerSymbol->HasCachedState(0));
  chain.page->UpdateChangedSymbols(false);
  EXPECT_TRUE(chain.page->GetChangedSymbols().empty());

  // A refresh of an editor that does not edit in place is a change of its symbol.
  chain.innerSymbol->SetCachedState(0, cached.get());
  chain.inner->Refresh();
  EXPECT_FALSE(chain.innerSymbol->HasCachedState(0));
}

TEST(SymbolButtons, AButtonKeepsOneSliceOverItsContent) {
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> graphic = NewSymbol(*page, 401);
  EXPECT_EQ(graphic->GetButtonSlice(), nullptr);
  EXPECT_FALSE(graphic->UpdateButtonSlice());

  P<CDbMaster> button = NewSymbol(*page, 402, kSymbolButton);
  P<CDbSliceURL> slice = button->GetButtonSlice();
  ASSERT_NE(slice, nullptr);
  EXPECT_NE(slice->GetSliceID(), nullptr);
  EXPECT_NE(slice->GetSliceID(), NewSymbol(*page, 403, kSymbolButton)->GetButtonSlice()->GetSliceID());
  auto sliceBounds = [&] {
    FloatRect r = FloatRect::EmptyBounds();
    button->GetButtonSlice()->GetBounds(kBoundsGeometric, r, nullptr);
    return r;
  };
  EXPECT_EQ(sliceBounds(), (FloatRect{-30, -30, 30, 30}));  // an empty button's square

  button->AddElement(TestLeaf::Make({0, 0, 10, 12}).get(), 0);
  EXPECT_TRUE(button->UpdateButtonSlice());
  EXPECT_EQ(button->GetButtonSlice(), slice);  // moved, not replaced
  EXPECT_EQ(sliceBounds(), (FloatRect{0, 0, 10, 12}));
  EXPECT_FALSE(button->UpdateButtonSlice());

  button->SetAutoSlice(false);
  button->AddElement(TestLeaf::Make({0, 0, 40, 40}).get(), 1);
  EXPECT_FALSE(button->UpdateButtonSlice());
  EXPECT_EQ(sliceBounds(), (FloatRect{0, 0, 10, 12}));
}

TEST(SymbolInstances, NewInstancesStandAtTheRegistrationPointAndRunOverEveryState) {
  CurrentDatabaseReset reset;
  Chain chain;
  const FloatPoint registration{5, 7};
  P<CDbMaster> animation = CDbMaster::Create(
      chain.page->GetRootElem().get(), CUniqueName::FromId(410).get(), kSymbolAnimation,
      &registration, nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
  animation->SetStateCount(3);
  P<CDbAlias> instance = animation->NewInstance(false, 4, 128, nullptr, 0);
  EXPECT_EQ(instance->GetMaster(), animation);
  FloatPoint at;
  CKpMatrix placement;
  instance->GetTransform(&placement);
  placement.TransformPoint({0, 0}, at);
  EXPECT_EQ(at.x, 5.0f);
  EXPECT_EQ(at.y, 7.0f);
  EXPECT_FALSE(instance->IsVisible());
  EXPECT_EQ(instance->GetOpacity(), 128);
  EXPECT_EQ(instance->GetBlendMode(), 4);
  int32_t frames = 0;
  instance->GetAnimationSettings(&frames, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(frames, 3);

  // Made while a symbol is edited, the instance goes into that symbol.
  EXPECT_FALSE(chain.innerSymbol->HasNestedInstances());
  GetDocMgr()->SetCurrentDatabase(chain.inner.get(), nullptr);
  animation->NewDefaultInstance();
  EXPECT_TRUE(chain.innerSymbol->HasNestedInstances());
}

TEST(SymbolInstances, NestedTransformsFollowEnclosingNineSliceInstancesUpToTheEditedSymbol) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage();
  auto nineSlice = [&](uint32_t id, bool enabled) {
    P<CDbMaster> symbol = CDbMaster::Create(page->GetRootElem().get(),
                                            CUniqueName::FromId(id).get(), kSymbolGraphic, nullptr,
                                            nullptr, true, nullptr, nullptr,
                                            CUniqueName::FromId(0).get(), enabled);
    page->GetRootElem()->GetSymbols()->Append(symbol.get());
    return symbol;
  };
  P<CDbMaster> near = nineSlice(421, true), far = nineSlice(422, true);
  CKpMatrix shift, scale;
  shift.SetToTranslation(10, 0);
  scale.SetToScale(2, 2);
  P<CDbAlias> inner = near->NewDefaultInstance();
  inner->SetTransform(&shift);
  P<CDbAlias> outer = far->NewDefaultInstance();
  outer->SetTransform(&scale);
  inner->SetHostInstance(outer.get());

  auto mapped = [](const CKpMatrix& m) {
    FloatPoint out;
    m.TransformPoint({1, 1}, out);
    return out;
  };
  const CKpMatrix identity;
  const FloatPoint both = mapped(CDbMaster::GetNestedTransform(identity, inner.get()));
  EXPECT_EQ(both.x, 22.0f);  // shifted, then scaled by the enclosing instance
  EXPECT_EQ(both.y, 2.0f);
  EXPECT_EQ(mapped(CDbMaster::GetNestedTransform(identity, nullptr)).x, 1.0f);

  // The walk stops at a symbol without 9-slice scaling ...
  P<CDbMaster> plain = nineSlice(423, false);
  P<CDbAlias> plainOuter = plain->NewDefaultInstance();
  plainOuter->SetTransform(&scale);
  inner->SetHostInstance(plainOuter.get());
  EXPECT_EQ(mapped(CDbMaster::GetNestedTransform(identity, inner.get())).x, 11.0f);

  // ... and at an instance of the symbol being edited.
  inner->SetHostInstance(outer.get());
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(far.get(), page.get());
  GetDocMgr()->SetCurrentDatabase(editor.get(), nullptr);
  EXPECT_EQ(mapped(CDbMaster::GetNestedTransform(identity, inner.get())).x, 11.0f);
  inner->SetHostInstance(nullptr);
}

TEST(SymbolLooks, CopiesAndEditorsPaintWithTheDocumentsLookTables) {
  P<CDbDatabase> page = NewPage();
  P<CDbMaster> symbol = NewSymbol(*page, 431);
  P<CDbMaster> copy = symbol->Duplicate(true);
  ASSERT_NE(symbol->GetBrushLooks(), nullptr);
  EXPECT_EQ(copy->GetBrushLooks(), symbol->GetBrushLooks());
  EXPECT_EQ(copy->GetGradientLooks(), symbol->GetGradientLooks());

  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.get());
  EXPECT_EQ(symbol->GetFillLooks(), page->GetRootElem()->GetFillLooks());
  EXPECT_EQ(symbol->GetEffectLooks(), page->GetRootElem()->GetEffectLooks());
  editor->Detach();
}

TEST(SymbolEditing, LeavingAnInPlaceEditGivesTheInstanceTheSymbolAsEdited) {
  CurrentDatabaseReset reset;
  P<CDbDatabase> page = NewPage(100, 100);
  P<CDbMaster> original = NewSymbol(*page, 440);
  P<CDbAlias> instance = original->NewDefaultInstance();
  page->GetRootElem()->FindTopOrdinaryLayer()->GetCel(0)->InsertChild(instance.get(), kAppendChild);
  page->SetInPlaceInstance(instance.get());
  GetDocMgr()->SetCurrentDatabase(page.get(), nullptr);

  // The symbol is edited as a copy of its own.
  P<CDbMaster> edited = original->Duplicate(true);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(edited.get(), page.get());
  editor->ShowForEditing(page.get());
  edited->AddElement(TestLeaf::Make({0, 0, 5, 5}, element_test::kOpaqueBlack).get(), 0);
  CDbSymbolDatabase::ExitSymbolEdit(editor.get(), 1);
  EXPECT_EQ(instance->GetMaster(), edited);
  EXPECT_EQ(page->GetInPlaceInstance(), nullptr);
  EXPECT_TRUE(instance->IsVisible());
}

}  // namespace
