// Arrange undoables: reorders undone and redone in any order, records that never share a vector
// with a container, removal of emptied groups, insertion and replacement at picks, masks, the
// image and web-object answers, and the add and delete kinds.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/CVector.h"
#include "base/IVector.h"
#include "document/elements/CDbCel.h"
#include "document/elements/CDbGroup.h"
#include "document/elements/ElementServices.h"
#include "document/images/CDbImage.h"
#include "document/root/CPickInfo.h"
#include "document/undo/CAddUndoable.h"
#include "document/undo/CArrangeUndoable.h"
#include "document/undo/CDeleteUndoable.h"
#include "document/undo/UndoDatabaseServices.h"
#include "tests/document/elements/ElementTestSupport.h"
#include "tests/document/undo/UndoTestSupport.h"

namespace {

using namespace undo_test;
using element_test::TestLeaf;

// A reorder, as the front, back, forward and backward commands build them.
class Reorder final : public CArrangeUndoable {
 public:
  static P<Reorder> Make() { return P<Reorder>::Adopt(new Reorder()); }
  void Apply(const P<CDbDatabase>&) override { applied += 1; }
  void Revert(const P<CDbDatabase>&) override { reverted += 1; }
  int32_t applied = 0;
  int32_t reverted = 0;
};

class SliceServices : public IElementServices {
 public:
  bool IsSlice(const CDbElement* element) override { return web.count(element) > 0; }
  std::set<const CDbElement*> web;
};

class RecordingDatabaseServices : public IUndoDatabaseServices {
 public:
  void ChangeSelection(CDbDatabase*, IVector* deselect, IVector* select) override {
    for (IVector* list : {deselect, select})
      for (int32_t i = 0; list && i < list->Count(); ++i) {
        auto* element = dynamic_cast<CDbElement*>(list->At(i).get());
        if (list == select) selected.insert(element); else selected.erase(element);
      }
  }
  void SelectNone(CDbDatabase*) override { selected.clear(); }
  void BeginBitmapEdit(CDbDatabase*, CDbImage* image, CDbMask*) override { edited = image; }
  void SelectionChanged(CDbDatabase*, int32_t) override { selectionChanges += 1; }
  void InvalidateRenderer(CDbDatabase*) override { rendererInvalidations += 1; }
  void MarkPreviewWebObjectsStale(CDbDatabase*) override { staleWebObjects += 1; }

  std::set<CDbElement*> selected;
  CDbImage* edited = nullptr;
  int32_t selectionChanges = 0;
  int32_t rendererInvalidations = 0;
  int32_t staleWebObjects = 0;
};

class ArrangeTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    SetUndoDatabaseServices(&database);
    SetElementServices(&elements);
    cel = NewDbCel(nullptr);
    celPick = CPickInfo::Create(cel.get(), nullptr, 0, nullptr);
  }
  void TearDown() override {
    SetUndoDatabaseServices(nullptr);
    SetElementServices(nullptr);
    UndoTest::TearDown();
  }

  P<CDbElement> Leaf(char name) {
    P<CDbElement> leaf = TestLeaf::Make(FloatRect{0, 0, 10, 10});
    names[leaf.get()] = name;
    return leaf;
  }
  P<CDbElement> Group(char name, std::initializer_list<CDbElement*> children) {
    P<IVector> vector = NewVector();
    for (CDbElement* child : children) vector->Append(child);
    P<CDbElement> group = NewDbGroupWithChildren(vector.get());
    names[group.get()] = name;
    return group;
  }
  void Fill(CDbElement* container, std::initializer_list<CDbElement*> children) {
    P<IVector> vector = NewVector();
    for (CDbElement* child : children) vector->Append(child);
    container->SetChildren(vector.get());
  }
  // The container's children by name, "?" for unnamed ones.
  std::string Names(CDbElement* container) {
    std::string text;
    P<IVector> children = container->GetChildren();
    for (int32_t i = 0; i < children->Count(); ++i) {
      auto found = names.find(dynamic_cast<CDbElement*>(children->At(i).get()));
      text += found == names.end() ? '?' : found->second;
    }
    return text;
  }
  P<CPickInfo> PickIn(CDbElement* element) { return celPick->PushChild(element); }
  void Perform(CUndoBuffer* buffer, IUndoable* undoable) { Command(buffer, {undoable}); }

  RecordingDatabaseServices database;
  SliceServices elements;
  P<CDbCel> cel;
  P<CPickInfo> celPick;
  std::map<CDbElement*, char> names;
};

TEST_F(ArrangeTest, FrontBackForwardBackwardUndoneAndRedoneInAnyOrder) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CDbElement> a = Leaf('a'), b = Leaf('b'), c = Leaf('c'), d = Leaf('d');
  Fill(cel.get(), {a.get(), b.get(), c.get(), d.get()});

  struct Step {
    CDbElement* element;
    enum { kFront, kBack, kForward, kBackward } kind;
    const char* expected;
  };
  const Step steps[] = {
      {a.get(), Step::kFront, "bcda"},
      {d.get(), Step::kBack, "dbca"},
      {b.get(), Step::kForward, "dcba"},
      {a.get(), Step::kBackward, "dcab"},
      {d.get(), Step::kBackward, "dcab"},  // already at the back: nothing moves
  };
  std::vector<std::string> states{"abcd"};
  for (const Step& step : steps) {
    P<Reorder> reorder = Reorder::Make();
    P<CPickInfo> pick = PickIn(step.element);
    switch (step.kind) {
      case Step::kFront: reorder->MoveToIndex(pick.get(), 9999999); break;
      case Step::kBack: reorder->MoveToIndex(pick.get(), 0); break;
      case Step::kForward: reorder->SwapWithNeighbour(pick.get(), 1); break;
      case Step::kBackward: reorder->SwapWithNeighbour(pick.get(), -1); break;
    }
    Perform(buffer, reorder.get());
    EXPECT_EQ(Names(cel.get()), step.expected);
    states.push_back(step.expected);
  }
  // Any record, in any order: the children are those of that point in the history.
  for (int32_t target : {-1, 4, 1, 0, 3, -1, 2, 4}) {
    buffer->GoToRecord(target);
    EXPECT_EQ(Names(cel.get()), states[static_cast<size_t>(target + 1)]) << "at " << target;
  }
}

TEST_F(ArrangeTest, ARecordNeverSharesAVectorWithItsContainer) {
  Document doc;
  CUndoBuffer* buffer = doc.main.get();
  P<CDbElement> a = Leaf('a'), b = Leaf('b'), x = Leaf('x');
  Fill(cel.get(), {a.get(), b.get()});
  IVector* original = cel->GetChildren().get();

  P<Reorder> reorder = Reorder::Make();
  reorder->SwapWithNeighbour(PickIn(a.get()).get(), 1);
  P<IVector> recordedAfter = reorder->GetNewChildren(cel.get());
  EXPECT_EQ(cel->GetChildren().get(), original) << "building changes nothing in the document";
  Perform(buffer, reorder.get());
  EXPECT_EQ(reorder->applied, 1);
  EXPECT_NE(cel->GetChildren().get(), recordedAfter.get());

  // An edit of the live children in place must not reach into the record.
  cel->InsertChild(x.get(), 0);
  EXPECT_EQ(Names(cel.get()), "xba");
  buffer->Undo();
  EXPECT_EQ(Names(cel.get()), "ab");
  EXPECT_EQ(reorder->reverted, 1);
  cel->InsertChild(x.get(), 1);
  buffer->Redo();
  EXPECT_EQ(Names(cel.get()), "ba");
  EXPECT_THROW(reorder->GetNewChildren(cel.get()), EInternalError) << "built before performed";
  EXPECT_THROW(reorder->AddFirstElement(x.get()), EInternalError);
}

TEST_F(ArrangeTest, RemovingTheLastChildRemovesEmptiedGroupsOutwardsButNeverTheCel) {
  P<CDbElement> e = Leaf('e'), z = Leaf('z'), b = Leaf('b'), c = Leaf('c');
  P<CDbElement> inner = Group('2', {e.get()});
  P<CDbElement> outer = Group('1', {inner.get()});
  P<CDbElement> pair = Group('p', {b.get(), c.get()});
  Fill(cel.get(), {outer.get(), pair.get(), z.get()});
  Document doc;

  P<Reorder> removal = Reorder::Make();
  P<CPickInfo> pickE = PickIn(outer.get())->PushChild(inner.get())->PushChild(e.get());
  P<CPickInfo> pickG = PickIn(pair.get());
  P<IVector> picks = NewVector();
  picks->Append(pickE.get());
  picks->Append(pickG->PushChild(b.get()).get());
  picks->Append(pickG->PushChild(c.get()).get());
  removal->RemovePicks(picks.get());
  Perform(doc.main.get(), removal.get());
  EXPECT_EQ(Names(cel.get()), "z");
  EXPECT_EQ(removal->GetFirstElements()->Count(), 6) << "e, b, c, then 2 and p, then 1";
  doc.main->Undo();
  EXPECT_EQ(Names(cel.get()), "1pz");
  EXPECT_EQ(Names(inner.get()), "e");

  // The cel itself stays, empty.
  Fill(cel.get(), {z.get()});
  P<Reorder> last = Reorder::Make();
  last->RemovePick(PickIn(z.get()).get());
  Perform(doc.main.get(), last.get());
  EXPECT_EQ(Names(cel.get()), "");
  P<Reorder> orphan = Reorder::Make();
  orphan->RemovePick(celPick.get());
  EXPECT_EQ(orphan->GetFirstElements()->Count(), 0) << "a pick without a parent is skipped";
}

TEST_F(ArrangeTest, InsertingAndReplacingAtPicks) {
  P<CDbElement> a = Leaf('a'), b = Leaf('b'), n = Leaf('n'), m = Leaf('m'), stray = Leaf('s');
  P<CDbElement> g = Group('g', {b.get()});
  Fill(cel.get(), {a.get(), g.get()});
  Document doc;

  P<Reorder> insert = Reorder::Make();
  insert->InsertAtPick(n.get(), PickIn(g.get()).get(), false);
  // Through a leaf on the path: the cel takes it, at the front as the stray is not there.
  insert->InsertAtPick(m.get(), PickIn(a.get())->PushChild(stray.get()).get(), false);
  P<IVector> two = NewVector();
  two->Append(stray.get());
  two->Append(Leaf('t').get());
  insert->ReplaceAtPick(PickIn(g.get())->PushChild(b.get()).get(), two.get());
  Perform(doc.main.get(), insert.get());
  EXPECT_EQ(Names(cel.get()), "mang");
  EXPECT_EQ(Names(g.get()), "st");
  doc.main->Undo();
  EXPECT_EQ(Names(cel.get()), "ag");
  EXPECT_EQ(Names(g.get()), "b");

  struct Refusal {
    const char* what;
    std::function<void(Reorder&)> build;
    int32_t code;
  };
  const Refusal refusals[] = {
      {"the picked element is not in its parent",
       [&](Reorder& r) { r.InsertAtPick(n.get(), PickIn(stray.get()).get(), false); },
       kEBadSelection},
      {"found only after climbing past a leaf",
       [&](Reorder& r) { r.InsertAtPick(n.get(), PickIn(a.get())->PushChild(a.get()).get(), false); },
       kEBadSelection},
      {"no container on the path",
       [&](Reorder& r) {
         r.InsertAtPick(n.get(), CPickInfo::Create(a.get(), nullptr, 0, nullptr)->PushChild(b.get()).get(), false);
       },
       kEOutOfMem},
      {"inserting into a leaf",
       [&](Reorder& r) { r.InsertIntoPick(n.get(), PickIn(a.get()).get(), 0, true); },
       kEInternalError},
      {"replacing what is not there",
       [&](Reorder& r) { r.ReplaceAtPickWithOne(PickIn(stray.get()).get(), n.get()); },
       kEBadSelection},
      {"swapping what is not there",
       [&](Reorder& r) { r.SwapWithNeighbour(PickIn(stray.get()).get(), 1); },
       kEBadSelection},
  };
  for (const Refusal& refusal : refusals) {
    P<Reorder> reorder = Reorder::Make();
    try {
      refusal.build(*reorder);
      ADD_FAILURE() << refusal.what;
    } catch (const EVekErr& error) {
      EXPECT_EQ(error.GetCode(), refusal.code) << refusal.what;
    }
    EXPECT_EQ(Names(cel.get()), "ag") << refusal.what;
  }
}

TEST_F(ArrangeTest, MasksAreInstalledAndTakenBack) {
  P<CDbElement> a = Leaf('a'), m = Leaf('m');
  Fill(cel.get(), {a.get()});
  Document doc;
  P<Reorder> mask = Reorder::Make();
  mask->SetMask(PickIn(a.get()).get(), m.get(), 6);
  Perform(doc.main.get(), mask.get());
  EXPECT_EQ(a->GetMask().get(), m.get());
  EXPECT_EQ(a->GetMaskFlags(), 6);
  EXPECT_EQ(database.rendererInvalidations, 1);

  // A mask pick replaced by three elements: a new group of the three becomes the mask.
  P<Reorder> replace = Reorder::Make();
  P<IVector> three = NewVector();
  for (char name : {'x', 'y', 'z'}) three->Append(Leaf(name).get());
  replace->ReplaceAtPick(PickIn(a.get())->PushMaskLevel(m.get()).get(), three.get());
  Perform(doc.main.get(), replace.get());
  P<CDbElement> group = a->GetMask();
  ASSERT_TRUE(dynamic_cast<CDbGroup*>(group.get()));
  EXPECT_EQ(Names(group.get()), "xyz");

  doc.main->Undo();
  EXPECT_EQ(a->GetMask().get(), m.get());
  doc.main->Undo();
  EXPECT_EQ(a->GetMask(), nullptr);
  EXPECT_EQ(Names(cel.get()), "a");
}

TEST_F(ArrangeTest, ImageAndWebObjectAnswersFollowTheLists) {
  P<CDbElement> slice = Leaf('s'), hotspot = Leaf('h'), shape = Leaf('r');
  elements.web = {slice.get(), hotspot.get()};
  struct Case {
    std::vector<CDbElement*> first, second;
    bool image, web;
  };
  const Case cases[] = {
      {{}, {}, false, false},
      {{slice.get()}, {hotspot.get()}, false, true},
      {{slice.get()}, {shape.get()}, true, true},
      {{shape.get()}, {}, true, false},
  };
  for (const Case& c : cases) {
    P<Reorder> reorder = Reorder::Make();
    for (CDbElement* e : c.first) reorder->AddFirstElement(e);
    for (CDbElement* e : c.second) reorder->AddSecondElement(e);
    EXPECT_EQ(reorder->ChangesImage(), c.image);
    EXPECT_EQ(reorder->AffectsWebObjects(), c.web);
  }
  // Only web objects changed: the previews refresh their web objects.
  Document doc;
  Fill(cel.get(), {slice.get()});
  P<CAddUndoable> add = CAddUndoable::CreateForElement(hotspot.get(), cel.get());
  Perform(doc.main.get(), add.get());
  EXPECT_EQ(database.staleWebObjects, 1);
}

TEST_F(ArrangeTest, AddingSelectsTheNewElementsAndUndoRestoresTheChildren) {
  P<CDbElement> a = Leaf('a'), b = Leaf('b'), n = Leaf('n'), o = Leaf('o');
  Fill(cel.get(), {a.get(), b.get()});
  Document doc;
  database.selected = {a.get()};
  P<IVector> added = NewVector();
  added->Append(n.get());
  added->Append(o.get());
  Perform(doc.main.get(), CAddUndoable::Create(added.get(), cel.get(), 1).get());
  EXPECT_EQ(Names(cel.get()), "anob");
  EXPECT_EQ(database.selected, (std::set<CDbElement*>{n.get(), o.get()}));
  EXPECT_EQ(n->GetDatabase().get(), doc.main.get()) << "arriving elements learn their database";
  doc.main->Undo();
  EXPECT_EQ(Names(cel.get()), "ab");
  EXPECT_TRUE(database.selected.empty());
  doc.main->Redo();
  EXPECT_EQ(Names(cel.get()), "anob");

  P<CDbElement> g = Group('g', {});
  Fill(cel.get(), {g.get()});
  Perform(doc.main.get(), CAddUndoable::CreateInPick(n.get(), PickIn(g.get()).get(), false).get());
  EXPECT_EQ(Names(g.get()), "n");
}

TEST_F(ArrangeTest, DeletingSkipsReadOnlyContentAndGoesBackOnUndo) {
  P<CDbElement> a = Leaf('a'), b = Leaf('b'), shown = Leaf('s');
  P<CDbElement> g = Group('g', {b.get()});
  shown->SetShareMode(kShareMasterPage);
  Fill(cel.get(), {a.get(), g.get(), shown.get()});
  Document doc;
  database.selected = {a.get(), b.get()};
  P<IVector> picks = NewVector();
  picks->Append(PickIn(a.get()).get());
  picks->Append(PickIn(g.get())->PushChild(b.get()).get());
  picks->Append(PickIn(shown.get()).get());
  P<CDeleteUndoable> deletion = CDeleteUndoable::Create(picks.get(), false, nullptr, false);
  Perform(doc.main.get(), deletion.get());
  EXPECT_EQ(Names(cel.get()), "s") << "the emptied group went too; read-only content stays";
  EXPECT_TRUE(database.selected.empty());
  doc.main->Undo();
  EXPECT_EQ(Names(cel.get()), "ags");
  EXPECT_EQ(Names(g.get()), "b");
  EXPECT_EQ(database.selected, (std::set<CDbElement*>{a.get(), b.get(), g.get()}));
}

// A bitmap whose selected pixels are cleared into a copy when its selected part is deleted.
class PartlySelectedImage : public CDbImage {
 public:
  PartlySelectedImage() : CDbImage(IntRect{0, 0, 4, 4}, 0x0000FFFF) {}
  P<CDbElement> TakeSubselection(CPickInfo*, bool part, uint32_t color) override {
    if (!part) return nullptr;
    P<CDbImage> copy = NewDbImage(*this);
    copy->SetPixel(0, 0, color);
    return copy;
  }
};

TEST_F(ArrangeTest, DeletingSelectedPixelsEditsTheClearedCopyUntilUndone) {
  P<CDbImage> image = P<CDbImage>::Adopt(new PartlySelectedImage());
  names[image.get()] = 'i';
  Fill(cel.get(), {image.get()});
  Document doc;
  P<CPickInfo> pick = PickIn(image.get());
  P<IVector> picks = NewVector();
  picks->Append(pick.get());
  P<CDeleteUndoable> deletion = CDeleteUndoable::Create(picks.get(), true, pick.get(), false);
  ASSERT_TRUE(deletion->GetImageAfter());
  Perform(doc.main.get(), deletion.get());
  P<CDbImage> copy = deletion->GetImageAfter();
  EXPECT_EQ(cel->GetChild(0).get(), copy.get());
  EXPECT_EQ(copy->GetPixel(0, 0), 0xFFFFFF00u) << "cleared to transparent white";
  EXPECT_EQ(database.edited, copy.get()) << "bitmap editing goes on with the copy";
  doc.main->Undo();
  EXPECT_EQ(cel->GetChild(0).get(), image.get());
  EXPECT_EQ(database.edited, image.get());
  EXPECT_EQ(image->GetPixel(0, 0), 0x0000FFFFu);
}

}  // namespace
