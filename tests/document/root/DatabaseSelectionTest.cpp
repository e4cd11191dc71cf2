// A database's selection: the lists of its three kinds, the change batch, selecting and
// deselecting across layers and states, range selection, bounds and bitmap edit mode.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/CKpDict.h"
#include "base/CVector.h"
#include "base/EVekErr.h"
#include "document/database/CDbDatabase.h"
#include "document/undo/CUndoBuffer.h"
#include "document/elements/CDbAlias.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/IDbText.h"
#include "document/elements/CDbPath.h"
#include "document/elements/CDbPrimitiveRect.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/images/CDbMask.h"
#include "document/root/CPickInfo.h"
#include "document/root/StSelectionChange.h"
#include "document/root/ToolStateServices.h"
#include "document/symbols/CDbMaster.h"
#include "document/symbols/CDbSymbolDatabase.h"
#include "document/web/CDbSliceURL.h"
#include "document/web/CDbURL.h"
#include "document/services/DocumentPreferences.h"
#include "tests/document/root/RootTestSupport.h"

namespace {

using namespace root_test;

// Two ordinary layers of two states and the web layer, with leaves a, b (layer A, state 0),
// c (layer B, state 0), d (layer A, state 1) and w (web layer).
struct Page {
  Page() {
    root = RootWith(2, {layerA.get(), layerB.get(), web.get()});
    root->SetCanvasRect({0, 0, 100, 100});
    a = Put(layerA.get(), 0, {10, 10, 20, 20});
    b = Put(layerA.get(), 0, {30, 30, 40, 45});
    c = Put(layerB.get(), 0, {50, 50, 60, 60});
    d = Put(layerA.get(), 1, {0, 0, 5, 5});
    w = Put(web.get(), 0, {70, 70, 80, 80});
    database = NewDbDatabase(root.get());
  }

  // The leaves of the kind's pick list, by name.
  std::string Selected(int32_t kind = 2) {
    P<IVector> picks = database->GetSelection(kind);
    std::string names;
    for (int32_t i = 0; i < picks->Count(); ++i) {
      P<CDbElement> e = dynamic_cast<CPickInfo*>(picks->At(i).get())->GetElement();
      names += e == a ? "a" : e == b ? "b" : e == c ? "c" : e == d ? "d" : e == w ? "w" : "?";
    }
    return names;
  }

  P<CDbLayer> layerA = Layer(u"A");
  P<CDbLayer> layerB = Layer(u"B");
  P<CDbLayer> web = Layer(u"W", kWebLayer, kLayerShared);
  P<CDbRootElem> root;
  P<TestLeaf> a, b, c, d, w;
  P<CDbDatabase> database;
};

TEST(SelectionLists, AnEmptySelectionIsAnEmptyListNeverNull) {
  Page page;
  for (int32_t kind : {0, 1, 2}) {
    ASSERT_NE(page.database->GetSelection(kind), nullptr);
    EXPECT_EQ(page.database->GetSelection(kind)->Count(), 0);
    EXPECT_EQ(page.database->GetSingleSelection(kind), nullptr);
  }
  EXPECT_EQ(page.database->GetSelectionCount(), 0);
  EXPECT_THROW(page.database->GetSelection(3), EBadParam);
}

TEST(SelectionLists, KindsDifferOnlyInTheWebLayerAndListsAreSharedUntilTheNextChange) {
  Page page;
  page.database->SelectElement(page.w.get(), 0, false);
  page.database->SelectElement(page.a.get(), 0, false);
  page.database->SelectElement(page.c.get(), 0, false);
  EXPECT_EQ(page.Selected(0), "ca");
  EXPECT_EQ(page.Selected(1), page.Selected(2));
  EXPECT_EQ(page.Selected(2).size(), 3u);
  P<IVector> first = page.database->GetSelection(2);
  EXPECT_EQ(page.database->GetSelection(2), first);
  page.database->DeselectElement(page.c.get(), 0);
  EXPECT_NE(page.database->GetSelection(2), first);
  EXPECT_EQ(first->Count(), 3);  // a snapshot stays as it was taken
  EXPECT_EQ(page.database->GetSelectionCount(), 2);
}

TEST(SelectionLists, AnOnlySelectedElementBecomesTheAnchorAndStaysItUntilDeselected) {
  Page page;
  page.database->SelectElement(page.a.get(), 0, false);
  EXPECT_EQ(page.database->GetSingleSelection(2), page.a);
  EXPECT_TRUE(page.a->IsListSelected());
  page.database->SelectElement(page.b.get(), 0, false);
  EXPECT_EQ(page.database->GetSingleSelection(2), nullptr);
  EXPECT_TRUE(page.a->IsListSelected());
  EXPECT_FALSE(page.b->IsListSelected());
  page.database->DeselectElement(page.a.get(), 0);
  EXPECT_FALSE(page.a->IsListSelected());
}

TEST(SelectionLists, SelectionInAnotherStateShowsWhenThatStateIsCurrent) {
  Page page;
  page.database->ChangeSelection(nullptr, page.d.get(), 0);
  EXPECT_EQ(page.Selected(), "");
  page.root->SetCurrentState(1);
  page.database->SelectionChanged(2);
  EXPECT_EQ(page.Selected(), "d");
  page.database->DeselectAll(0);
  EXPECT_FALSE(page.d->IsSelected());
}

TEST(SelectionBatch, OnlyTheOutermostBatchActsAndOnlyAfterACountedOperation) {
  Page page;
  CDbDatabase& db = *page.database;
  {
    StSelectionChange outer(&db, 1, false);
    EXPECT_EQ(db.GetSelectionBatchState(), 2);
    {
      StSelectionChange inner(&db, 1, true);
    }
    EXPECT_EQ(db.GetSelectionBatchState(), 2);
    EXPECT_FALSE(db.IsSelectionTouched());
  }
  EXPECT_EQ(db.GetSelectionBatchState(), 1);
  EXPECT_EQ(db.GetSelectionChangeCount(), 0);
  EXPECT_TRUE(db.IsSelectionTouched());

  db.SetSelectionTouched(false);
  { StSelectionChange uncounted(&db, 1, false); }
  EXPECT_FALSE(db.IsSelectionTouched());
}

TEST(SelectionBatch, SnapshotsCompareElementsInOrder) {
  Page page;
  CDbDatabase& db = *page.database;
  db.ChangeSelection(nullptr, NewVectorOf(page.a.get()).get(), 0);
  P<IVector> snapshot = db.GetSelection(2);
  db.DeselectElement(page.a.get(), 0);
  db.SelectElement(page.a.get(), 0, false);
  EXPECT_NE(db.GetSelection(2), snapshot);
  EXPECT_TRUE(db.IsSelectionUnchanged(snapshot.get()));
  db.SelectElement(page.b.get(), 0, false);
  EXPECT_FALSE(db.IsSelectionUnchanged(snapshot.get()));
  EXPECT_FALSE(db.IsSelectionUnchanged(nullptr));
}

TEST(SelectingAndDeselecting, RecentSelectionOrderFollowsSelectsAndChangeSelectionOnly) {
  Page page;
  CDbDatabase& db = *page.database;
  db.SelectElement(page.a.get(), 0, false);
  db.SelectElement(page.b.get(), 0, false);
  db.SelectElement(page.a.get(), 0, false);
  P<IVector> recent = db.GetSelectionHistory();
  ASSERT_EQ(recent->Count(), 2);
  EXPECT_EQ(recent->At(0), page.a);
  db.SelectElement(page.c.get(), 0, true);  // keeps the order
  EXPECT_EQ(recent->Count(), 2);
  db.DeselectElement(page.a.get(), 0);
  EXPECT_EQ(recent->At(0), page.a);
  db.ChangeSelection(page.a.get(), nullptr, 0);
  EXPECT_EQ(recent->IndexOf(page.a.get(), 0), -1);
}

TEST(SelectingAndDeselecting, ChangeSelectionDeselectsFirstAndTakesItemsOfEveryShape) {
  Page page;
  CDbDatabase& db = *page.database;
  db.ChangeSelection(page.a.get(), page.a.get(), 0);
  EXPECT_TRUE(page.a->IsSelected());

  // A vector holding an element, a pick and an enumeration; other objects are ignored.
  P<IVector> picks = db.GetPicksForElements(NewVectorOf(page.c.get()).get(), false);
  P<IVector> items = NewVector();
  items->Append(page.b.get());
  items->Append(picks->At(0).get());
  items->Append(MakeString(u"not an item").get());
  items->Append(NewVectorOf(page.w.get())->NewEnumeration().get());
  db.SelectOnly(items.get(), 0);
  EXPECT_FALSE(page.a->IsSelected());
  EXPECT_EQ(page.Selected(), "wcb");  // walk order: top layer first
}

TEST(SelectingAndDeselecting, SelectAllInStatesSkipsLockedAndHiddenUnlessAll) {
  Page page;
  CDbDatabase& db = *page.database;
  page.b->SetLocked(true);
  page.c->SetVisible(false);
  db.SelectAllInStates(-1, 0, 1, false, kOrdinaryLayers, 0);
  EXPECT_TRUE(page.a->IsSelected());
  EXPECT_TRUE(page.d->IsSelected());
  EXPECT_FALSE(page.b->IsSelected());
  EXPECT_FALSE(page.c->IsSelected());
  EXPECT_FALSE(page.w->IsSelected());

  db.SelectAllInStates(-1, 0, 0, true, kAllLayers, 0);
  EXPECT_TRUE(page.c->IsSelected());
  EXPECT_TRUE(page.w->IsSelected());
  EXPECT_FALSE(page.b->IsSelected());  // locked elements never
  EXPECT_FALSE(page.d->IsSelected());  // outside the range

  db.SelectAllInStates(-1, 1, 0, false, kAllLayers, 0);  // an empty range only clears
  EXPECT_EQ(db.GetSelectionCount(), 0);
  EXPECT_FALSE(page.a->IsSelected());

  page.c->SetVisible(true);
  db.SelectAllInStates(page.root->IndexOfLayer(page.layerB.get()), 0, 1, false, kAllLayers, 0);
  EXPECT_TRUE(page.c->IsSelected());  // that layer's cels alone
  EXPECT_FALSE(page.a->IsSelected());
}

// Range selection walks the cels top layer first: w, c, then a and b (and d in state 1).
TEST(SelectingAndDeselecting, RangeSelectionRunsBetweenTheAnchorAndTheClickedElement) {
  struct Case {
    const char* name;
    const char* anchor;  // "" for none
    const char* clicked;
    const char* expected;  // selected after the range, in a b c d w order
  };
  const Case cases[] = {
      {"no anchor: from the clicked element on", "", "c", "abcd"},
      {"anchor below the clicked element", "b", "c", "abc"},
      {"anchor above the clicked element", "w", "a", "acw"},
      {"the clicked element is the anchor", "c", "c", "c"},
  };
  for (const Case& k : cases) {
    Page page;
    auto leaf = [&](char n) -> CDbElement* {
      switch (n) {
        case 'a': return page.a.get();
        case 'b': return page.b.get();
        case 'c': return page.c.get();
        case 'd': return page.d.get();
        default: return page.w.get();
      }
    };
    if (*k.anchor) page.database->SelectElement(leaf(*k.anchor), 0, false);
    if (*k.anchor) page.database->GetSelection(2);  // the only pick becomes the anchor
    page.database->SelectRange(leaf(*k.clicked), 0);
    std::string selected;
    for (char n : std::string("abcdw"))
      if (leaf(n)->IsSelected()) selected += n;
    EXPECT_EQ(selected, k.expected) << k.name;
  }
}

TEST(SelectionBounds, UnionOfPicksAtLeastOneUnitAndFalseWithoutPicks) {
  Page page;
  CDbDatabase& db = *page.database;
  FloatRect r{1, 2, 3, 4};
  EXPECT_FALSE(db.GetSelectionBounds(false, r, nullptr));
  EXPECT_EQ(r, (FloatRect{1, 2, 3, 4}));

  db.ChangeSelection(nullptr, NewVectorOf(page.a.get()).get(), 0);
  db.SelectElement(page.c.get(), 0, false);
  ASSERT_TRUE(db.GetSelectionBounds(false, r, nullptr));
  EXPECT_EQ(r, (FloatRect{10, 10, 60, 60}));

  page.a->bounds = {5, 5, 5.25f, 5};
  db.DeselectElement(page.c.get(), 0);
  ASSERT_TRUE(db.GetSelectionBounds(false, r, nullptr));
  EXPECT_EQ(r, (FloatRect{5, 5, 6, 6}));

  page.a->bounds = FloatRect::EmptyBounds();
  ASSERT_TRUE(db.GetSelectionBounds(false, r, nullptr));
  EXPECT_EQ(r, (FloatRect{-32000, -32000, 32000, 32000}));
}

TEST(BitmapEditMode, EnteringCommitsNothingAndLeavingCommitsAndResetsTheBlendMode) {
  Page page;
  CDbDatabase& db = *page.database;
  P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, element_test::kOpaqueRed);
  page.layerB->GetCel(0)->InsertChild(image.get(), kAppendChild);
  P<CKpDict> runtime = GetDocumentRuntimePreferences();
  runtime->SetLong(u"NewObjectBlendMode", 7);

  db.SelectElement(page.a.get(), 0, false);
  db.BeginBitmapEdit(image.get(), nullptr, false, 1);
  EXPECT_TRUE(db.IsBitmapEditMode());
  EXPECT_EQ(db.GetBitmapEditImage(), image);
  EXPECT_FALSE(page.a->IsSelected());
  EXPECT_EQ(runtime->GetLong(u"NewObjectBlendMode"), 0);

  FloatRect r;
  EXPECT_EQ(db.GetBitmapSelectionMask(&r), nullptr);
  EXPECT_EQ(r, (FloatRect{0, 0, 8, 8}));

  runtime->SetLong(u"NewObjectBlendMode", 5);
  db.SelectElement(page.c.get(), 0, false);  // any selection leaves the mode
  EXPECT_FALSE(db.IsBitmapEditMode());
  EXPECT_EQ(runtime->GetLong(u"NewObjectBlendMode"), 0);
  EXPECT_EQ(db.GetBitmapSelectionMask(&r), nullptr);
  EXPECT_TRUE(r.IsEmpty());
}

TEST(BitmapEditMode, ABitmapOutsideTheDocumentIsRefusedBeforeAnythingChanges) {
  Page page;
  P<CDbImage> stray = NewImageBuffer({0, 0, 4, 4}, element_test::kOpaqueRed);
  page.database->SelectElement(page.a.get(), 0, false);
  EXPECT_THROW(page.database->BeginBitmapEdit(stray.get(), nullptr, false, 1), EInternalError);
  EXPECT_FALSE(page.database->IsBitmapEditMode());
  EXPECT_TRUE(page.a->IsSelected());
  EXPECT_EQ(page.database->GetSelectionBatchState(), 1);
}

// Slices and hotspots as the element services name them, for the length of a test.
struct WebKinds : IElementServices {
  WebKinds() { SetElementServices(this); }
  ~WebKinds() override { SetElementServices(nullptr); }
  bool IsSlice(const CDbElement* e) override { return slices.count(e) > 0; }
  bool IsHotspot(const CDbElement* e) override { return hotspots.count(e) > 0; }
  std::set<const CDbElement*> slices, hotspots;
};

std::string Text(const P<CKpString>& text) { return Utf8(text.get()); }

TEST(SelectionQueries, DescriptionsNameTheSelectionByItsMix) {
  Page page;
  WebKinds kinds;
  P<TestLeaf> slice2 = Put(page.web.get(), 0, {0, 0, 5, 5});
  kinds.slices = {page.w.get(), slice2.get()};
  kinds.hotspots = {page.c.get()};
  CDbDatabase& db = *page.database;
  EXPECT_EQ(Text(db.GetSelectionDescription()), "No Selection");

  const struct {
    std::vector<CDbElement*> selected;
    const char* description;
  } cases[] = {
      {{page.w.get(), slice2.get()}, "2 Slices"},
      {{page.w.get(), page.c.get()}, "2 Web Objects"},
      {{page.a.get(), page.b.get(), page.w.get()}, "3 objects"},
  };
  for (const auto& k : cases) {
    P<IVector> items = NewVector();
    for (CDbElement* e : k.selected) items->Append(e);
    db.SelectOnly(items.get(), 0);
    EXPECT_EQ(Text(db.GetSelectionDescription()), k.description);
  }
  kinds.hotspots.insert(page.a.get());
  db.SelectOnly(NewVectorOf(page.a.get())->NewEnumeration().get(), 0);
  db.SelectElement(page.c.get(), 0, false);
  EXPECT_EQ(Text(db.GetSelectionDescription()), "2 Hotspots");
  EXPECT_EQ(db.CountSelectedWebObjects(), 2);

  page.a->SetName(MakeString(u"logo").get());
  db.SelectOnly(page.a.get(), 0);
  EXPECT_EQ(Text(db.GetSelectionName()), "logo");
}

TEST(SelectionQueries, CountsByClassReadTheKindAsked) {
  Page page;
  CDbDatabase& db = *page.database;
  P<CDbImage> image = NewImageBuffer({0, 0, 4, 4}, element_test::kOpaqueRed);
  page.web->GetCel(0)->InsertChild(image.get(), kAppendChild);
  P<TestInstance> button = TestInstance::Make(kSymbolButton, CUniqueName::FromId(9).get());
  page.layerB->GetCel(0)->InsertChild(button.get(), kAppendChild);
  P<IVector> items = NewVector();
  items->Append(image.get());
  items->Append(button.get());
  items->Append(page.a.get());
  db.SelectOnly(items.get(), 0);
  EXPECT_EQ(db.CountBitmaps(0), 0);  // the bitmap lies on the web layer
  EXPECT_EQ(db.CountSelectedBitmaps(), 1);
  EXPECT_EQ(db.CountSelectedSymbolInstances(), 1);
  EXPECT_EQ(db.CountSelectedButtons(), 1);
  EXPECT_EQ(db.CountSelectedGroups(), 0);
}

// Smart-shape data that always holds an object.
class HeldShape final : public ISmartShapeData {
 public:
  bool HasObjects() const override { return true; }
  P<ISmartShapeData> Copy(const CKpMatrix*, int32_t) const override {
    return P<ISmartShapeData>::Adopt(new HeldShape());
  }
  void Offset(double, double) override {}
};

TEST(SelectionQueries, SmartShapePathsCountThePathsAndPrimitivesDirectlyInSelectedSmartShapes) {
  Page page;
  auto shapeOf = [](bool smart) {
    P<CDbGroup> group = NewDbGroup();
    group->InsertChild(NewDbPath(nullptr, nullptr, nullptr, 0).get(), kAppendChild);
    group->InsertChild(NewPrimitiveRect({0, 0, 5, 5}, 0, nullptr).get(), kAppendChild);
    group->InsertChild(TestLeaf::Make({0, 0, 1, 1}).get(), kAppendChild);
    P<CDbGroup> inner = NewDbGroup();  // paths deeper down are not counted
    inner->InsertChild(NewDbPath(nullptr, nullptr, nullptr, 0).get(), kAppendChild);
    group->InsertChild(inner.get(), kAppendChild);
    if (smart) group->SetSmartShapeData(P<ISmartShapeData>::Adopt(new HeldShape()).get());
    return group;
  };
  P<CDbGroup> smart = shapeOf(true);
  P<CDbGroup> plain = shapeOf(false);
  page.layerB->GetCel(0)->InsertChild(smart.get(), kAppendChild);
  page.layerB->GetCel(0)->InsertChild(plain.get(), kAppendChild);
  CDbDatabase& db = *page.database;
  EXPECT_EQ(db.CountSmartShapePaths(), 0);
  db.SelectElement(plain.get(), 0, false);
  EXPECT_EQ(db.CountSmartShapePaths(), 0);
  db.SelectElement(smart.get(), 0, false);
  EXPECT_EQ(db.CountSmartShapePaths(), 2);
}

TEST(SelectionQueries, LayerAndStateTestsAnswerFalseOutsideTheDocument) {
  Page page;
  CDbDatabase& db = *page.database;
  db.SelectElement(page.c.get(), 0, false);
  const int32_t b = page.root->IndexOfLayer(page.layerB.get());
  const int32_t a = page.root->IndexOfLayer(page.layerA.get());
  EXPECT_TRUE(db.LayerHoldsSelection(b));
  EXPECT_TRUE(db.LayerDirectlyHoldsSelection(b));
  EXPECT_FALSE(db.LayerHoldsSelection(a));
  EXPECT_FALSE(db.LayerHoldsSelection(99));
  EXPECT_FALSE(db.LayerDirectlyHoldsSelection(-1));
  EXPECT_TRUE(db.HasSelectionInState(0));
  EXPECT_FALSE(db.HasSelectionInState(1));
  EXPECT_FALSE(db.HasSelectionInState(-1));
  EXPECT_FALSE(db.HasSelectionInState(2));
}

TEST(BitmapEditMode, BitmapPicksRunInPickOrderFromTheLastSelectedElement) {
  Page page;
  CDbDatabase& db = *page.database;
  EXPECT_EQ(db.GetNextBitmapPick(), nullptr);  // nothing selected
  P<CDbImage> upper = NewImageBuffer({12, 12, 18, 18}, element_test::kOpaqueRed);
  P<CDbImage> lower = NewImageBuffer({0, 0, 90, 90}, element_test::kOpaqueRed);
  page.layerA->GetCel(0)->InsertChild(upper.get(), 0);
  page.layerA->GetCel(0)->InsertChild(lower.get(), kAppendChild);

  P<CPickInfo> first = db.GetFirstBitmapPick();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetElement(), upper);
  db.SelectElement(upper.get(), 0, false);
  P<CPickInfo> next = db.GetNextBitmapPick();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetElement(), lower);  // the leaves between are passed over
  db.SelectOnly(lower.get(), 0);
  EXPECT_FALSE(db.HasNextBitmap());
}

// A finished command record that changes nothing, as the newest entry of the history.
void MarkerRecord(CUndoBuffer& buffer) {
  buffer.BeginCommand(kCommandMarker, nullptr, 0, 0);
  buffer.EndCommand();
}

TEST(SelectionBatch, ANotifyingChangeMarksTheNewestCommandOfTheMainDatabase) {
  Page page;
  P<CDbDatabase> main = NewDbDatabase(CDbRootElem::Create().get());
  page.database->SetMainDatabase(main.get());
  CDbDatabase& db = *page.database;
  db.SelectElement(page.a.get(), 0, false);

  MarkerRecord(*main);
  const int32_t newest = main->GetRecordCount() - 1;
  db.SelectElement(page.a.get(), 1, false);  // already selected: the same selection
  EXPECT_FALSE(main->GetRecordSelectionMark(newest));
  db.DeselectElement(page.b.get(), 0);  // silent
  EXPECT_FALSE(main->GetRecordSelectionMark(newest));
  db.SelectElement(page.c.get(), 1, false);
  EXPECT_TRUE(main->GetRecordSelectionMark(newest));

  MarkerRecord(*main);
  db.ChangeSelection(page.c.get(), page.d.get(), 1);  // d lies in another state: c goes away
  EXPECT_TRUE(main->GetRecordSelectionMark(newest + 1));
  EXPECT_EQ(page.Selected(), "a");
  page.database->SetMainDatabase(nullptr);
}

// Instances reach past the state they stand in: the state walk alone would miss them.
TEST(SelectingAndDeselecting, SelectAllInStatesTakesInstancesWhoseStatesOverlapTheRange) {
  Page page;
  P<CDbMaster> symbol =
      CDbMaster::Create(page.root.get(), CUniqueName::FromId(901).get(), kSymbolAnimation, nullptr,
                        nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
  page.root->SetSymbols(NewVector().get());
  page.root->GetSymbols()->Append(symbol.get());
  symbol->SetStateCount(3);
  P<CDbAlias> instance = symbol->NewDefaultInstance();
  page.layerA->GetCel(1)->InsertChild(instance.get(), kAppendChild);  // states 1 to 3
  CDbDatabase& db = *page.database;
  // The instance learns the state it stands in from its pick path in the page.
  struct PagePicks : IElementServices {
    explicit PagePicks(CDbDatabase& db) : db(db) { SetElementServices(this); }
    ~PagePicks() override { SetElementServices(nullptr); }
    P<CDbDatabase> FindDatabaseHolding(const CDbElement*) override { return P<CDbDatabase>(&db); }
    P<IVector> GetPickRecords(CDbDatabase* d, IVector* elements) override {
      return d->GetPicksForElements(elements, false);
    }
    CDbDatabase& db;
  } picks(db);
  ASSERT_EQ(instance->GetFirstFrame(), 1);

  struct Case {
    int32_t first, last;
    bool locked, selected;
  };
  for (const Case& c : {Case{2, 2, false, true},   // starts before the range, runs into it
                        Case{3, 5, false, true},   // its last state
                        Case{0, 0, false, false},  // the range ends before it starts
                        Case{4, 6, false, false},  // it ends before the range
                        Case{2, 1, false, true},   // an empty range still takes overlapping ones
                        Case{2, 2, true, false}}) {
    instance->SetLocked(c.locked);
    db.SelectAllInStates(-1, c.first, c.last, false, kAllLayers, 0);
    EXPECT_EQ(instance->IsSelected(), c.selected) << c.first << ".." << c.last;
  }
  symbol->ClearOwnerRoot();
}

class FontText final : public TestLeaf, public IDbText {
 public:
  static P<FontText> Make(const char16_t* font, double size, bool readable = true) {
    P<FontText> text = P<FontText>::Adopt(new FontText());
    text->font = InternString(font);
    text->size = size;
    text->readable = readable;
    text->bounds = {0, 0, 4, 4};
    return text;
  }
  int32_t GetCharacterCount() const override { return 0; }
  P<CKpString> GetCharacterString(int32_t, int32_t) const override { return MakeString(u""); }
  bool GetFont(P<CKpString>& out) const override {
    out = font;
    return readable;
  }
  bool GetFontSize(double& out) const override {
    out = size;
    return readable;
  }
  bool GetBold(bool&) const override { return false; }
  bool GetItalic(bool&) const override { return false; }
  bool GetUnderline(bool&) const override { return false; }
  uint32_t GetFillColor() const override { return 0; }
  bool GetAutoKern() const override { return false; }
  bool GetAntiAliased() const override { return false; }
  int32_t GetAntiAliasMode() const override { return 0; }

  P<CKpString> font;
  double size = 0.0;
  bool readable = true;

 private:
  FontText() = default;
};

TEST(SelectionQueries, FontsOfTheSelectedTextsAreSharedOrMixed) {
  Page page;
  CDbDatabase& db = *page.database;
  GetDocumentPreferences()->SetDouble(u"Text_Size", 12.0);
  EXPECT_EQ(db.GetSelectionFontSize(), 12.0);  // no text: the preference
  EXPECT_EQ(db.GetSelectionFontName(), nullptr);

  P<FontText> serif = FontText::Make(u"Serif", 18.0);
  P<FontText> serifAgain = FontText::Make(u"Serif", 18.0);
  P<FontText> sans = FontText::Make(u"Sans", 18.0);
  P<FontText> unreadable = FontText::Make(u"Serif", 18.0, false);
  for (CDbElement* e : {static_cast<CDbElement*>(serif.get()), static_cast<CDbElement*>(serifAgain.get()),
                        static_cast<CDbElement*>(sans.get()), static_cast<CDbElement*>(unreadable.get())})
    page.layerB->GetCel(0)->InsertChild(e, kAppendChild);

  db.SelectElement(serif.get(), 0, false);
  db.SelectElement(serifAgain.get(), 0, false);
  db.SelectElement(page.a.get(), 0, false);  // not a text: passed over
  EXPECT_EQ(db.GetSelectionFontSize(), 18.0);
  EXPECT_EQ(Utf8(db.GetSelectionFontName().get()), "Serif");

  db.SelectElement(sans.get(), 0, false);
  EXPECT_EQ(db.GetSelectionFontSize(), 18.0);   // same size, another font
  EXPECT_EQ(db.GetSelectionFontName(), nullptr);

  db.SelectOnly(unreadable.get(), 0);
  EXPECT_EQ(db.GetSelectionFontSize(), -1.0);
  EXPECT_EQ(db.GetSelectionFontName(), nullptr);
}

// The tool manager's edge display, recording what bitmap edit mode writes back.
struct EdgeTool : IToolStateServices {
  EdgeTool() { SetToolStateServices(this); }
  ~EdgeTool() override { SetToolStateServices(nullptr); }
  bool GetShowEdges() override { return edges; }
  void SetShowEdges(bool on) override {
    edges = on;
    ++writes;
  }
  bool edges = false;
  int32_t writes = 0;
};

TEST(BitmapEditMode, EnteringNotesThePixelSelectionAndKeepsTheEdgeDisplayWhenAsked) {
  Page page;
  CDbDatabase& db = *page.database;
  EdgeTool tool;
  P<CDbImage> image = NewImageBuffer({0, 0, 8, 8}, element_test::kOpaqueRed);
  page.layerB->GetCel(0)->InsertChild(image.get(), kAppendChild);
  EXPECT_FALSE(db.TakePixelSelectionNotice());

  db.BeginBitmapEdit(image.get(), nullptr, false, 0);
  EXPECT_EQ(tool.writes, 0);
  EXPECT_TRUE(db.TakePixelSelectionNotice());
  EXPECT_FALSE(db.TakePixelSelectionNotice());  // taken once

  tool.edges = false;
  db.BeginBitmapEdit(image.get(), nullptr, true, 0);  // the same bitmap: the marquee only
  EXPECT_EQ(tool.writes, 1);
  EXPECT_FALSE(tool.edges);  // as it was before the call
  EXPECT_TRUE(db.TakePixelSelectionNotice());
  db.EndBitmapEdit();
}

}  // namespace

namespace {

// Behaviour stand-ins: distinct objects, compared by identity.
P<IVector> ListOf(std::initializer_list<CKpObject*> items) {
  P<IVector> list = NewVector();
  for (CKpObject* item : items) list->Append(item);
  return list;
}

P<CDbSliceURL> SliceOn(CDbLayer* web, int32_t id, IVector* behaviors) {
  P<CDbSliceURL> slice = CDbSliceURL::NewFromRect({0, 0, 10, 10});
  slice->SetSliceID(CUniqueName::FromId(id).get());
  slice->SetBehaviors(behaviors);
  web->GetCel(0)->InsertChild(slice.get(), kAppendChild);
  return slice;
}

}  // namespace

TEST(SelectionQueries, BehavioursOfSlicesHotspotsAndButtonsAreSharedOrMixed) {
  Page page;
  CDbDatabase& db = *page.database;
  P<IVector> x = NewVector(), y = NewVector();
  P<CDbSliceURL> xy = SliceOn(page.web.get(), 71, ListOf({x.get(), y.get()}).get());
  P<CDbSliceURL> yx = SliceOn(page.web.get(), 72, ListOf({y.get(), x.get()}).get());
  P<CDbSliceURL> xyAgain = SliceOn(page.web.get(), 73, ListOf({x.get(), y.get()}).get());
  P<CDbSliceURL> bare = SliceOn(page.web.get(), 74, nullptr);
  P<CDbURL> hotspot = CDbURL::NewFromRect({0, 0, 5, 5});
  hotspot->SetBehaviors(ListOf({x.get(), y.get()}).get());
  page.web->GetCel(0)->InsertChild(hotspot.get(), kAppendChild);

  P<CDbMaster> symbol =
      CDbMaster::Create(page.root.get(), CUniqueName::FromId(902).get(), kSymbolButton, nullptr,
                        nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
  page.root->SetSymbols(NewVector().get());
  page.root->GetSymbols()->Append(symbol.get());
  symbol->SetBehaviors(ListOf({x.get(), y.get()}).get());
  P<CDbAlias> button = symbol->NewDefaultInstance();
  page.layerA->GetCel(0)->InsertChild(button.get(), kAppendChild);
  ASSERT_TRUE(button->IsButton());

  // Slices compare as sets of objects; the selection compares lists in order, buttons and
  // hotspots included, and skips plain elements.
  const struct {
    std::vector<CDbElement*> selected;
    int32_t sliceCount;
    bool sliceMixed;
    int32_t count;
    bool mixed;
    CDbSliceURL* firstSlice;
  } cases[] = {
      {{xy.get(), xyAgain.get()}, 2, false, 2, false, xy.get()},
      {{xy.get(), yx.get()}, 2, false, 2, true, xy.get()},
      {{xy.get(), bare.get()}, 2, true, 2, true, xy.get()},
      {{hotspot.get(), yx.get()}, 1, false, 2, true, yx.get()},
      {{hotspot.get(), xy.get(), page.a.get()}, 1, false, 2, false, xy.get()},
      {{xy.get(), button.get()}, 1, false, 2, false, xy.get()},
      {{page.a.get()}, 0, false, 0, false, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << "case with " << k.selected.size() << " elements, count "
                                    << k.count);
    P<IVector> items = NewVector();
    for (CDbElement* e : k.selected) items->Append(e);
    db.SelectOnly(items.get(), 0);

    int32_t count = -1;
    bool mixed = true;
    P<IVector> slices = db.GetSelectedSliceBehaviors(&count, &mixed);
    EXPECT_EQ(count, k.sliceCount);
    EXPECT_EQ(mixed, k.sliceMixed);
    EXPECT_EQ(slices == nullptr, k.sliceMixed || k.sliceCount == 0);
    if (slices) EXPECT_EQ(slices->Count(), 2);

    P<CUniqueName> id;
    P<IVector> shared = db.GetSelectionBehaviors(&count, &mixed, &id, true);
    EXPECT_EQ(count, k.count);
    EXPECT_EQ(mixed, k.mixed);
    EXPECT_EQ(shared == nullptr, k.mixed || k.count == 0);
    if (shared) {
      ASSERT_EQ(shared->Count(), 2);
      EXPECT_EQ(shared->At(0), x);
      EXPECT_EQ(shared->At(1), y);
    }
    EXPECT_EQ(id, k.firstSlice ? k.firstSlice->GetSliceID() : nullptr);
  }

  // The answer is a copy: changing it leaves the slice's own list alone.
  db.SelectOnly(xy.get(), 0);
  db.GetSelectedSliceBehaviors(nullptr, nullptr)->RemoveAt(0);
  EXPECT_EQ(xy->GetBehaviors()->Count(), 2);
}

TEST(SelectionQueries, AButtonSymbolsDatabaseAnswersWithTheSymbolsBehavioursAndOptions) {
  Page page;
  P<IVector> x = NewVector();
  P<CDbMaster> symbol =
      CDbMaster::Create(page.root.get(), CUniqueName::FromId(903).get(), kSymbolButton, nullptr,
                        nullptr, true, nullptr, nullptr, CUniqueName::FromId(0).get(), false);
  page.root->SetSymbols(NewVector().get());
  page.root->GetSymbols()->Append(symbol.get());
  symbol->SetBehaviors(ListOf({x.get()}).get());
  CButtonOptions button;
  symbol->GetButtonOptions(&button);
  CDbExportSetOptions over;
  over.options.jpegQuality = 42;
  button.stateOptions[1] = NewDbExportOptionsHolder(over, nullptr);
  symbol->SetButtonOptions(&button);
  P<CDbSymbolDatabase> editor = CDbSymbolDatabase::Create(symbol.get(), page.database.get());
  ASSERT_TRUE(editor->IsButtonSymbol());

  int32_t count = -1;
  bool mixed = true;
  P<CUniqueName> id = CUniqueName::FromId(5);
  P<IVector> behaviors = editor->GetSelectionBehaviors(&count, &mixed, &id, true);
  ASSERT_TRUE(behaviors);
  EXPECT_EQ(behaviors->Count(), 1);
  EXPECT_EQ(behaviors->At(0), x);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(mixed);
  P<CDbSliceURL> slice = symbol->GetButtonSlice();
  EXPECT_EQ(id, slice ? slice->GetSliceID() : nullptr);
  // Without the symbol flag the editor's own (empty) selection is read.
  EXPECT_FALSE(editor->GetSelectionBehaviors(&count, nullptr, nullptr, false));
  EXPECT_EQ(count, 0);

  // A page is no button symbol's: an empty list, never mixed.
  behaviors = page.database->GetButtonSymbolBehaviors(&count, &mixed, &id);
  ASSERT_TRUE(behaviors);
  EXPECT_EQ(behaviors->Count(), 0);
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(id);

  // The editor's export options are the symbol's for the button state.
  CExportOptions options;
  bool fromSymbol = false;
  mixed = true;
  ASSERT_TRUE(editor->GetSelectionExportOptions(options, 1, &fromSymbol, &mixed));
  EXPECT_EQ(options.jpegQuality, 42);
  EXPECT_TRUE(fromSymbol);
  EXPECT_FALSE(mixed);
  EXPECT_FALSE(editor->GetButtonSymbolExportOptions(options, 4, &fromSymbol, &mixed));
  fromSymbol = true;
  page.database->GetButtonSymbolExportOptions(options, 1, &fromSymbol, &mixed);
  EXPECT_FALSE(fromSymbol);  // a page answers with its own set, when it has one
  editor->Detach();
}
